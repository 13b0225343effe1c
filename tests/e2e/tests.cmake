quorvex_add_test(tst_collect_day SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_collect_day.cpp)
target_compile_definitions(tst_collect_day PRIVATE
  QUORVEX_CLI="$<TARGET_FILE:quorvex-cli>" QUORVEX_SIM="$<TARGET_FILE:quorvex-sim>")
add_dependencies(tst_collect_day quorvex-cli quorvex-sim)
quorvex_add_test(tst_live_day SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_live_day.cpp)
target_compile_definitions(tst_live_day PRIVATE
  QUORVEX_CLI="$<TARGET_FILE:quorvex-cli>" QUORVEX_SIM="$<TARGET_FILE:quorvex-sim>")
add_dependencies(tst_live_day quorvex-cli quorvex-sim)
