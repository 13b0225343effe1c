target_sources(quorvex-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/clock.h
  ${CMAKE_CURRENT_LIST_DIR}/errorlog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/errorlog.h
  ${CMAKE_CURRENT_LIST_DIR}/localzone.cpp
  ${CMAKE_CURRENT_LIST_DIR}/localzone.h
  ${CMAKE_CURRENT_LIST_DIR}/readat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/readat.h
  ${CMAKE_CURRENT_LIST_DIR}/safefile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/safefile.h
  ${CMAKE_CURRENT_LIST_DIR}/settingskeys.h
  ${CMAKE_CURRENT_LIST_DIR}/stampsettle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stampsettle.h
  ${CMAKE_CURRENT_LIST_DIR}/tinigt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tinigt.h
  ${CMAKE_CURRENT_LIST_DIR}/yield.h
)
