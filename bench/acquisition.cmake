add_executable(bench_acquisition_fetch ${CMAKE_CURRENT_LIST_DIR}/acquisition_fetch.cpp)
target_link_libraries(bench_acquisition_fetch PRIVATE quorvex-core benchmark::benchmark)
target_compile_definitions(bench_acquisition_fetch PRIVATE QUORVEX_SIM="$<TARGET_FILE:quorvex-sim>")
add_dependencies(bench_acquisition_fetch quorvex-sim)

add_executable(bench_collect_day ${CMAKE_CURRENT_LIST_DIR}/collect_day.cpp)
target_link_libraries(bench_collect_day PRIVATE quorvex-core)
target_compile_definitions(bench_collect_day PRIVATE QUORVEX_SIM="$<TARGET_FILE:quorvex-sim>")
add_dependencies(bench_collect_day quorvex-sim)

add_executable(bench_fetch_board ${CMAKE_CURRENT_LIST_DIR}/fetch_board.cpp)
target_link_libraries(bench_fetch_board PRIVATE quorvex-core)
target_compile_definitions(bench_fetch_board PRIVATE QUORVEX_SIM="$<TARGET_FILE:quorvex-sim>")
add_dependencies(bench_fetch_board quorvex-sim)
