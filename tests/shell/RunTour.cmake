# Runs the tour; it must end with status 0, on its closing line, without an
# error on standard error, having written its thumbnail and picked through a
# pixel of it.
#   -DSHELL=...  the tavo-shell program   -DTOUR=...  examples/tour.js
execute_process(
  COMMAND ${SHELL} ${TOUR}
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status)
message("${out}")
if(NOT status EQUAL 0 OR NOT out MATCHES "Tour finished\\.\n$")
  message(FATAL_ERROR "the tour did not finish (status ${status}):\n${err}")
endif()
foreach(line "tour-thumbnail.png: 320 x 160 pixels\n" "picked at \\(110, 80\\), hit at distance 3\\.96\n")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "the tour did not print \"${line}\"")
  endif()
endforeach()
