target_sources(quorvex-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/nvlink.h
  ${CMAKE_CURRENT_LIST_DIR}/clocktext.h
  ${CMAKE_CURRENT_LIST_DIR}/schedule.h
  ${CMAKE_CURRENT_LIST_DIR}/schedule.cpp
)
