# quorvex-simfeed: the race-day simulation and the feed writer. QtCore over the
# core; quorvex-sim (its command line) and the desktop program's data-service
# window both link it, and so do the tests of tests/sim.
add_library(quorvex-simfeed STATIC
  ${CMAKE_CURRENT_LIST_DIR}/feed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/feed.h
  ${CMAKE_CURRENT_LIST_DIR}/market.cpp
  ${CMAKE_CURRENT_LIST_DIR}/market.h
  ${CMAKE_CURRENT_LIST_DIR}/names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/names.h
  ${CMAKE_CURRENT_LIST_DIR}/plan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plan.h
  ${CMAKE_CURRENT_LIST_DIR}/records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/records.h
  ${CMAKE_CURRENT_LIST_DIR}/rng.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rng.h
)
target_include_directories(quorvex-simfeed PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(quorvex-simfeed PUBLIC quorvex-core)
