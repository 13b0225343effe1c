target_sources(quorvex-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/storeerror.h
  ${CMAKE_CURRENT_LIST_DIR}/storeerror.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datafolder.h
  ${CMAKE_CURRENT_LIST_DIR}/baselock.h
  ${CMAKE_CURRENT_LIST_DIR}/baselock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datafolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recordfile.h
  ${CMAKE_CURRENT_LIST_DIR}/recordfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linefile.h
  ${CMAKE_CURRENT_LIST_DIR}/linefile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recordstore.h
  ${CMAKE_CURRENT_LIST_DIR}/recordstore.cpp
)
