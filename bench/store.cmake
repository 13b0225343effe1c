add_executable(bench_store_snapshots ${CMAKE_CURRENT_LIST_DIR}/store_snapshots.cpp)
target_link_libraries(bench_store_snapshots PRIVATE quorvex-core benchmark::benchmark)
