target_sources(quorvex-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/storeerror.h
  ${CMAKE_CURRENT_LIST_DIR}/datafolder.h
  ${CMAKE_CURRENT_LIST_DIR}/recordfile.h
  ${CMAKE_CURRENT_LIST_DIR}/recordstore.h
)
