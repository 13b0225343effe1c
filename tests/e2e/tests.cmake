quorvex_add_test(tst_collect_day SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_collect_day.cpp)
target_compile_definitions(tst_collect_day PRIVATE
  QUORVEX_CLI="$<TARGET_FILE:quorvex-cli>" QUORVEX_SIM="$<TARGET_FILE:quorvex-sim>")
add_dependencies(tst_collect_day quorvex-cli quorvex-sim)
quorvex_add_test(tst_live_day SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_live_day.cpp)
target_compile_definitions(tst_live_day PRIVATE
  QUORVEX_CLI="$<TARGET_FILE:quorvex-cli>" QUORVEX_SIM="$<TARGET_FILE:quorvex-sim>")
add_dependencies(tst_live_day quorvex-cli quorvex-sim)
quorvex_add_test(tst_live_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_live_window.cpp LIBS quorvex-app)
target_compile_definitions(tst_live_window PRIVATE
  QUORVEX_CLI="$<TARGET_FILE:quorvex-cli>" QUORVEX_SIM="$<TARGET_FILE:quorvex-sim>")
add_dependencies(tst_live_window quorvex-cli quorvex-sim)
