quorvex_add_test(tst_simfeed SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_simfeed.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/feedreader.h
                 LIBS quorvex-simfeed)
quorvex_add_test(tst_simmarket SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_simmarket.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/feedreader.h
                 LIBS quorvex-simfeed)
