quorvex_add_test(tst_cli_raceview SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cli_raceview.cpp)
target_compile_definitions(tst_cli_raceview PRIVATE QUORVEX_CLI="$<TARGET_FILE:quorvex-cli>")
add_dependencies(tst_cli_raceview quorvex-cli)
