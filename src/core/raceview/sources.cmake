target_sources(quorvex-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/oddsrecords.h
  ${CMAKE_CURRENT_LIST_DIR}/oddsrecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/oddsmodel.h
  ${CMAKE_CURRENT_LIST_DIR}/oddsmodel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payouts.h
  ${CMAKE_CURRENT_LIST_DIR}/racetable.h
  ${CMAKE_CURRENT_LIST_DIR}/raceselect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/racetexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/racetexts.h
  ${CMAKE_CURRENT_LIST_DIR}/raceview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raceview.h
  ${CMAKE_CURRENT_LIST_DIR}/raceview_p.h
  ${CMAKE_CURRENT_LIST_DIR}/timeselection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winplaceseries.h
  ${CMAKE_CURRENT_LIST_DIR}/winplaceseries.cpp
)
