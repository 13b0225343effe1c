quorvex_add_test(tst_cli_raceview SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cli_raceview.cpp)
target_compile_definitions(tst_cli_raceview PRIVATE QUORVEX_CLI="$<TARGET_FILE:quorvex-cli>")
add_dependencies(tst_cli_raceview quorvex-cli)
quorvex_add_test(tst_cli_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cli_model.cpp)
target_compile_definitions(tst_cli_model PRIVATE QUORVEX_CLI="$<TARGET_FILE:quorvex-cli>")
add_dependencies(tst_cli_model quorvex-cli)
quorvex_add_test(tst_cli_grid SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cli_grid.cpp)
target_compile_definitions(tst_cli_grid PRIVATE QUORVEX_CLI="$<TARGET_FILE:quorvex-cli>")
add_dependencies(tst_cli_grid quorvex-cli)
add_test(NAME cli_views_regression
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/views_regression.sh
          $<TARGET_FILE:quorvex-cli> $<TARGET_FILE:quorvex-sim> ${CMAKE_CURRENT_LIST_DIR}/views_regression.golden)
