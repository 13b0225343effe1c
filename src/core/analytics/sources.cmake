target_sources(quorvex-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/anomalyrace.h
  ${CMAKE_CURRENT_LIST_DIR}/anomalyrace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timedifference.h
  ${CMAKE_CURRENT_LIST_DIR}/timedifference.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winplacedivergence.h
  ${CMAKE_CURRENT_LIST_DIR}/winplacedivergence.cpp
)
