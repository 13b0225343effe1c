target_sources(quorvex-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/table.h
  ${CMAKE_CURRENT_LIST_DIR}/racecard.h
  ${CMAKE_CURRENT_LIST_DIR}/racecard.cpp
)
