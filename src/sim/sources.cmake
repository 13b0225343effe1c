# quorvex-sim: the command line of the simulator (quorvex-simfeed).
add_executable(quorvex-sim ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(quorvex-sim PRIVATE quorvex-simfeed)
