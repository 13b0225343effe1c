quorvex_add_test(tst_timeseries SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_timeseries.cpp)
