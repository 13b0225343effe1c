quorvex_add_test(tst_oddsmodel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_oddsmodel.cpp)
quorvex_add_test(tst_raceview SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_raceview.cpp)
quorvex_add_test(tst_payouts SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_payouts.cpp)
quorvex_add_test(tst_ranklist SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ranklist.cpp)
