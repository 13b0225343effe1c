quorvex_add_test(tst_feedservice SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_feedservice.cpp)
