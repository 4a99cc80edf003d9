# Native helper programs of the build machine.
#   orba_render: renders a region of a layout into a BMP through the views'
#   redraw path (picture, schematic and overview views).
if(NOT ORBA_WIN32)
  add_executable(orba_render ${CMAKE_SOURCE_DIR}/tools/render/render_main.cpp)
  target_link_libraries(orba_render PRIVATE orba_core)
  target_compile_definitions(orba_render PRIVATE ORBA_DATA_DIR="${ORBA_DATA_OUT}")
  add_dependencies(orba_render orba_data)
endif()
