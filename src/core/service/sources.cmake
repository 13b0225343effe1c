target_sources(quorvex-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/feedfaults.h
  ${CMAKE_CURRENT_LIST_DIR}/feedfaults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/feedservice.h
  ${CMAKE_CURRENT_LIST_DIR}/feedservice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/realtimeday.h
  ${CMAKE_CURRENT_LIST_DIR}/realtimeday.cpp
)
