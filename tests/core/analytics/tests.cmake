quorvex_add_test(tst_anomaly SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_anomaly.cpp)
