quorvex_add_test(tst_oddsmodel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_oddsmodel.cpp)
