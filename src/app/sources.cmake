# quorvex-app: the windows of the desktop program, in a library so that the
# tests can link them. quorvex: the program. quorvex-guide: turns the user
# guide into the manual Quorvex.pdf, placed beside the program.
add_library(quorvex-app STATIC
  ${CMAKE_CURRENT_LIST_DIR}/alertsound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/alertsound.h
  ${CMAKE_CURRENT_LIST_DIR}/appenvironment.h
  ${CMAKE_CURRENT_LIST_DIR}/autoimport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/autoimport.h
  ${CMAKE_CURRENT_LIST_DIR}/dataserviceform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dataserviceform.h
  ${CMAKE_CURRENT_LIST_DIR}/fetchtimers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fetchtimers.h
  ${CMAKE_CURRENT_LIST_DIR}/apptitle.h
  ${CMAKE_CURRENT_LIST_DIR}/fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fonts.h
  ${CMAKE_CURRENT_LIST_DIR}/guard.h
  ${CMAKE_CURRENT_LIST_DIR}/japanese.cpp
  ${CMAKE_CURRENT_LIST_DIR}/japanese.h
  ${CMAKE_CURRENT_LIST_DIR}/maincommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maincommands.h
  ${CMAKE_CURRENT_LIST_DIR}/mainframe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainframe.h
  ${CMAKE_CURRENT_LIST_DIR}/mainprinting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainprinting.h
  ${CMAKE_CURRENT_LIST_DIR}/mainstartup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainstartup.h
  ${CMAKE_CURRENT_LIST_DIR}/manualviewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manualviewer.h
  ${CMAKE_CURRENT_LIST_DIR}/pages/anomalypage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages/anomalypage.h
  ${CMAKE_CURRENT_LIST_DIR}/pages/changepage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages/changepage.h
  ${CMAKE_CURRENT_LIST_DIR}/pages/chartpage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages/chartpage.h
  ${CMAKE_CURRENT_LIST_DIR}/pages/gappage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages/gappage.h
  ${CMAKE_CURRENT_LIST_DIR}/pages/gridview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages/gridview.h
  ${CMAKE_CURRENT_LIST_DIR}/pages/headerpanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages/headerpanel.h
  ${CMAKE_CURRENT_LIST_DIR}/pages/keptsplitter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages/keptsplitter.h
  ${CMAKE_CURRENT_LIST_DIR}/pages/pagetab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages/pagetab.h
  ${CMAKE_CURRENT_LIST_DIR}/pages/racecardgrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages/racecardgrid.h
  ${CMAKE_CURRENT_LIST_DIR}/pages/racecardpage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages/racecardpage.h
  ${CMAKE_CURRENT_LIST_DIR}/pages/racepage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages/racepage.h
  ${CMAKE_CURRENT_LIST_DIR}/pages/resultspage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages/resultspage.h
  ${CMAKE_CURRENT_LIST_DIR}/pages/simulationpage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages/simulationpage.h
  ${CMAKE_CURRENT_LIST_DIR}/pages/snapshotpanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pages/snapshotpanel.h
  ${CMAKE_CURRENT_LIST_DIR}/prompter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prompter.h
  ${CMAKE_CURRENT_LIST_DIR}/racecardview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/racecardview.h
  ${CMAKE_CURRENT_LIST_DIR}/racenavigator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/racenavigator.h
  ${CMAKE_CURRENT_LIST_DIR}/secondarywindows.h
  ${CMAKE_CURRENT_LIST_DIR}/servicelink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/servicelink.h
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.h
  ${CMAKE_CURRENT_LIST_DIR}/tablemenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tablemenu.h
  ${CMAKE_CURRENT_LIST_DIR}/tablemodel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tablemodel.h
  ${CMAKE_CURRENT_LIST_DIR}/taboutbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/taboutbox.h
  ${CMAKE_CURRENT_LIST_DIR}/print/tallprintform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print/tallprintform.h
  ${CMAKE_CURRENT_LIST_DIR}/tfirsttimeform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tfirsttimeform.h
  ${CMAKE_CURRENT_LIST_DIR}/tgetdataform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tgetdataform.h
  ${CMAKE_CURRENT_LIST_DIR}/tmainform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmainform.h
  ${CMAKE_CURRENT_LIST_DIR}/windowplacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windowplacement.h
  ${CMAKE_CURRENT_LIST_DIR}/timeseries/bettypepage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timeseries/bettypepage.h
  ${CMAKE_CURRENT_LIST_DIR}/timeseries/timeserieschart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timeseries/timeserieschart.h
  ${CMAKE_CURRENT_LIST_DIR}/timeseries/tjikeform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timeseries/tjikeform.h
)
target_include_directories(quorvex-app PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(quorvex-app PUBLIC quorvex-paint quorvex-simfeed quorvex-core Qt6::Widgets Qt6::Charts Qt6::PrintSupport
                      Qt6::Multimedia Qt6::PdfWidgets)
qt_add_resources(quorvex-app quorvex-sounds PREFIX /sounds BASE ${CMAKE_CURRENT_LIST_DIR}/sounds
                 FILES ${CMAKE_CURRENT_LIST_DIR}/sounds/alert.wav)

qt_add_executable(quorvex ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(quorvex PRIVATE quorvex-app)

qt_add_executable(quorvex-guide ${CMAKE_CURRENT_LIST_DIR}/guidetool.cpp)
target_link_libraries(quorvex-guide PRIVATE Qt6::Gui)

set(QUORVEX_GUIDE_DIR ${PROJECT_SOURCE_DIR}/docs/guide)
file(GLOB QUORVEX_GUIDE_FILES CONFIGURE_DEPENDS ${QUORVEX_GUIDE_DIR}/*)
list(APPEND QUORVEX_GUIDE_FILES ${PROJECT_SOURCE_DIR}/docs/screenshot.png ${PROJECT_SOURCE_DIR}/docs/timeseries.png)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/Quorvex.pdf
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:quorvex-guide> ${QUORVEX_GUIDE_DIR}/guide.html ${CMAKE_CURRENT_BINARY_DIR}/Quorvex.pdf
          screenshot.png=${PROJECT_SOURCE_DIR}/docs/screenshot.png
          print-page.png=${QUORVEX_GUIDE_DIR}/print-page.png
          timeseries.png=${PROJECT_SOURCE_DIR}/docs/timeseries.png
          anomaly.png=${QUORVEX_GUIDE_DIR}/anomaly.png
  DEPENDS quorvex-guide ${QUORVEX_GUIDE_FILES}
  COMMENT "Writing the user manual Quorvex.pdf"
  VERBATIM)
add_custom_target(quorvex-manual ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/Quorvex.pdf)
add_dependencies(quorvex quorvex-manual)
