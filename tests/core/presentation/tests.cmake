quorvex_add_test(tst_racecard SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_racecard.cpp)
quorvex_add_test(tst_printpage SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_printpage.cpp)
