quorvex_add_test(tst_bettypes SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bettypes.cpp)
quorvex_add_test(tst_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_records.cpp)
