quorvex_add_test(tst_datafolder SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_datafolder.cpp)
quorvex_add_test(tst_recordstore SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recordstore.cpp)
quorvex_add_test(tst_snapshotadmission SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_snapshotadmission.cpp)
