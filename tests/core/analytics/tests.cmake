quorvex_add_test(tst_gaptable SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_gaptable.cpp)
quorvex_add_test(tst_changetable SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_changetable.cpp)
quorvex_add_test(tst_oddssimulation SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_oddssimulation.cpp)
quorvex_add_test(tst_betcharts SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_betcharts.cpp)
