target_sources(quorvex-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/analysiscells.h
  ${CMAKE_CURRENT_LIST_DIR}/analysiscells.cpp
  ${CMAKE_CURRENT_LIST_DIR}/betcharts.h
  ${CMAKE_CURRENT_LIST_DIR}/betcharts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/changetable.h
  ${CMAKE_CURRENT_LIST_DIR}/changetable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gaptable.h
  ${CMAKE_CURRENT_LIST_DIR}/gaptable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/oddssimulation.h
  ${CMAKE_CURRENT_LIST_DIR}/oddssimulation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/anomalyrace.h
  ${CMAKE_CURRENT_LIST_DIR}/anomalyrace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timedifference.h
  ${CMAKE_CURRENT_LIST_DIR}/timedifference.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winplacedivergence.h
  ${CMAKE_CURRENT_LIST_DIR}/winplacedivergence.cpp
)
