target_sources(quorvex-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/table.h
  ${CMAKE_CURRENT_LIST_DIR}/racecard.h
  ${CMAKE_CURRENT_LIST_DIR}/racecard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printpage.h
  ${CMAKE_CURRENT_LIST_DIR}/printpage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modelviews.h
  ${CMAKE_CURRENT_LIST_DIR}/modelviews.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gridtable.h
  ${CMAKE_CURRENT_LIST_DIR}/gridtable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shownrace.h
  ${CMAKE_CURRENT_LIST_DIR}/shownrace.cpp
)
