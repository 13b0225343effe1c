quorvex_add_test(tst_schedule SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_schedule.cpp)
quorvex_add_test(tst_fetcher SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fetcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/acquisitionfakes.h)
quorvex_add_test(tst_importer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_importer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/acquisitionfakes.h)
quorvex_add_test(tst_scheduler SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_scheduler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/acquisitionfakes.h)
quorvex_add_test(tst_collector SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_collector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/acquisitionfakes.h)
quorvex_add_test(tst_readcycle SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_readcycle.cpp)
