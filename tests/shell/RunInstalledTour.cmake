# Installs the build into a fresh prefix, moves the prefix elsewhere and runs
# the installed tour with the installed shell; it must end on its closing line.
#   -DBUILD_DIR=...  the build tree   -DWORK_DIR=...  an empty folder to use
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
                OUTPUT_QUIET ERROR_VARIABLE install_errors RESULT_VARIABLE install_status)
if(NOT install_status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${install_status}):\n${install_errors}")
endif()
# Moved, the tree can work only through run paths relative to its files.
file(RENAME ${WORK_DIR}/prefix ${WORK_DIR}/moved)
set(root ${WORK_DIR}/moved)
foreach(file bin/tavo-shell bin/tavo-view share/applications/tavo-view.desktop
             share/mime/packages/tavo-view-models.xml lib/libTavoAppScriptStrongCommands.so lib/libZELCommandsInfra.so
             lib/libTavoCore.so lib/libtavo_example_plugin.so
             share/tavo-shell/examples/tour.js share/tavo-shell/examples/convert.js)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "the installation has no ${file}")
  endif()
endforeach()
execute_process(COMMAND ${root}/bin/tavo-shell ${root}/share/tavo-shell/examples/tour.js
                WORKING_DIRECTORY ${WORK_DIR}
                INPUT_FILE /dev/null
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out MATCHES "Tour finished\\.\n$")
  message(FATAL_ERROR "the installed tour did not finish (status ${status}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "Plug-in Loaded!")
  message(FATAL_ERROR "the installed tour did not load the example plug-in:\n${out}")
endif()
# The installed viewer draws a model without a window, from the installed tree.
execute_process(COMMAND ${root}/bin/tavo-view --output ${WORK_DIR}/cube.png --size 64x48
                        ${root}/share/tavo-shell/examples/models/cube.obj
                WORKING_DIRECTORY ${WORK_DIR} INPUT_FILE /dev/null
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK_DIR}/cube.png)
  message(FATAL_ERROR "the installed viewer drew no picture (status ${status}):\n${out}\n${err}")
endif()
# The desktop entry as the desktop's own checker reads it, where it is installed.
find_program(desktop_file_validate desktop-file-validate)
if(desktop_file_validate)
  execute_process(COMMAND ${desktop_file_validate} ${root}/share/applications/tavo-view.desktop
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "the desktop entry is not valid:\n${out}${err}")
  endif()
endif()
