quorvex_add_test(tst_tinigt SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tinigt.cpp)
quorvex_add_test(tst_errorlog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_errorlog.cpp)
