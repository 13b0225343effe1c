# quorvex-simlib: the race-day simulation and the feed writer (tests link it);
# quorvex-sim: its command line.
add_library(quorvex-simlib STATIC
  ${CMAKE_CURRENT_LIST_DIR}/rng.cpp
  ${CMAKE_CURRENT_LIST_DIR}/names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/market.cpp
  ${CMAKE_CURRENT_LIST_DIR}/records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/feed.cpp
)
target_include_directories(quorvex-simlib PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(quorvex-simlib PUBLIC quorvex-core)

add_executable(quorvex-sim ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(quorvex-sim PRIVATE quorvex-simlib)
