# The fuzz targets of fuzz/ built with the normal compiler and replayed over
# their regression inputs (tests/fixtures/fuzz/<target>/): every finding of a
# fuzzing run stays fixed. scripts/fuzz builds the same targets for libFuzzer.
file(GLOB quorvex_fuzz_targets ${PROJECT_SOURCE_DIR}/fuzz/targets/*.cpp)
add_executable(tst_fuzz_replay ${PROJECT_SOURCE_DIR}/fuzz/replay.cpp
               ${PROJECT_SOURCE_DIR}/fuzz/fuzzsupport.cpp ${quorvex_fuzz_targets})
target_include_directories(tst_fuzz_replay PRIVATE ${PROJECT_SOURCE_DIR}/fuzz ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tst_fuzz_replay PRIVATE quorvex-core)
add_test(NAME tst_fuzz_replay COMMAND tst_fuzz_replay ${PROJECT_SOURCE_DIR}/tests/fixtures/fuzz)
set_tests_properties(tst_fuzz_replay PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8" TIMEOUT 600)
