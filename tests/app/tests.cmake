quorvex_add_test(tst_mainform SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainform.cpp LIBS quorvex-app)
quorvex_add_test(tst_firsttimeform SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_firsttimeform.cpp LIBS quorvex-app)
quorvex_add_test(tst_racewindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_racewindow.cpp LIBS quorvex-app)
quorvex_add_test(tst_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startup.cpp LIBS quorvex-app)
