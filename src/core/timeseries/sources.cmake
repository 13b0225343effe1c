target_sources(quorvex-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/timeseries.h
  ${CMAKE_CURRENT_LIST_DIR}/timeseries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timeseriesviews.h
  ${CMAKE_CURRENT_LIST_DIR}/timeseriesviews.cpp
)
