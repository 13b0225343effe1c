target_sources(quorvex-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/nvlink.h
  ${CMAKE_CURRENT_LIST_DIR}/schedule.h
  ${CMAKE_CURRENT_LIST_DIR}/schedule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/acquisitionhost.h
  ${CMAKE_CURRENT_LIST_DIR}/fetcher.h
  ${CMAKE_CURRENT_LIST_DIR}/fetcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/importer.h
  ${CMAKE_CURRENT_LIST_DIR}/importer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scheduler.h
  ${CMAKE_CURRENT_LIST_DIR}/scheduler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raceviewday.h
  ${CMAKE_CURRENT_LIST_DIR}/raceviewday.cpp
)
