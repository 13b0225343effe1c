target_sources(quorvex-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cp932.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recordlayout.h
  ${CMAKE_CURRENT_LIST_DIR}/recordlayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/colors.h
  ${CMAKE_CURRENT_LIST_DIR}/bettypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/oddsfields.h
  ${CMAKE_CURRENT_LIST_DIR}/oddsfields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/codetables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/venues.cpp
  ${CMAKE_CURRENT_LIST_DIR}/restrictions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texthelpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/numbertext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resultmessages.cpp
)
