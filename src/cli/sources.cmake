add_executable(quorvex-cli
  ${CMAKE_CURRENT_LIST_DIR}/acquire_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cliutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands.h
  ${CMAKE_CURRENT_LIST_DIR}/log_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_raceview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_timeseries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_analysis.cpp
)
target_link_libraries(quorvex-cli PRIVATE quorvex-core quorvex-paint)
