add_executable(bench_analytics_anomaly ${CMAKE_CURRENT_LIST_DIR}/analytics_anomaly.cpp)
target_include_directories(bench_analytics_anomaly PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_analytics_anomaly PRIVATE quorvex-core benchmark::benchmark)
