# What `cmake --install BUILD --prefix P` lays out: the shell and the viewer in P/bin; the
# module, the host libraries, the offscreen frame drawer and the example
# plug-in in P/lib; the examples in P/share/tavo-shell/examples. Run paths are relative to the files, so that
# the installed tree works wherever it is put, and moved as well.
if(NOT TARGET tavo-shell)
  return()
endif()

set_target_properties(tavo-shell PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
set(tavo_installed_libraries
    TavoAppScriptStrongCommands ZELCommandsInfra TavoCore TavoOffscreenGL tavo_example_plugin)
set_target_properties(${tavo_installed_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS tavo-shell RUNTIME DESTINATION bin)
install(TARGETS ${tavo_installed_libraries} LIBRARY DESTINATION lib)
install(FILES examples/tour.js examples/convert.js examples/jsconfig.json examples/tavo.d.ts
        DESTINATION share/tavo-shell/examples)
install(DIRECTORY examples/models examples/scripts DESTINATION share/tavo-shell/examples)

# The viewer, with its desktop entry and the model types it opens, so that a
# file manager offers it for a model.
if(TARGET tavo-view)
  set_target_properties(tavo-view PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
  install(TARGETS tavo-view RUNTIME DESTINATION bin)
  install(FILES host/viewer/tavo-view.desktop DESTINATION share/applications)
  install(FILES host/viewer/tavo-view-models.xml DESTINATION share/mime/packages)
endif()
