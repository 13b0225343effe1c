# quorvex-paint: paints a composed page (presentation/printpage.h) on a
# printer, the print preview or a PDF. Qt Gui over the core; the desktop
# program and the command line both link it.
add_library(quorvex-paint STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gothicfaces.h
  ${CMAKE_CURRENT_LIST_DIR}/pagepainter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pagepainter.h
)
target_include_directories(quorvex-paint PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(quorvex-paint PUBLIC quorvex-core Qt6::Gui)
