# Runs one end-to-end case of the shell and compares what it printed and its
# exit status with the expected files next to the script.
#   -DSHELL=...     the tavo-shell program
#   -DCASE_DIR=...  the folder of the cases
#   -DCASE=NAME     the case: NAME.js, NAME.args, NAME.after, NAME.stdout, NAME.stderr,
#                   NAME.status
#   -DWORK_DIR=...  an empty folder the case may write to
#   -DUPDATE=1      write the outputs as the expected files instead
# NAME.args holds extra arguments, one a line, put before NAME.js, and
# NAME.after those put after it, which the script gets in Host.args. Scripts
# find the work folder in the variable caseWorkDir and the shell's folder in
# caseShellDir; NAME.stdin, when present, is their standard input. In the expected texts
# @WORK@ stands for the work folder and @CASES@ for the cases folder.

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

get_filename_component(shell_dir ${SHELL} DIRECTORY)
# Appends the words of the case's file with `suffix`, one a line, to `list`.
function(append_words suffix list)
  if(EXISTS ${CASE_DIR}/${CASE}.${suffix})
    file(STRINGS ${CASE_DIR}/${CASE}.${suffix} words ENCODING UTF-8)
    set(result ${${list}})
    foreach(word ${words})
      string(REPLACE "@CASES@" "${CASE_DIR}" word "${word}")
      string(REPLACE "@WORK@" "${WORK_DIR}" word "${word}")
      list(APPEND result "${word}")
    endforeach()
    set(${list} ${result} PARENT_SCOPE)
  endif()
endfunction()
set(arguments -e "var caseWorkDir = \"${WORK_DIR}\", caseShellDir = \"${shell_dir}\";")
append_words(args arguments)
list(APPEND arguments ${CASE}.js)
append_words(after arguments)

set(input /dev/null)
if(EXISTS ${CASE_DIR}/${CASE}.stdin)
  set(input ${CASE_DIR}/${CASE}.stdin)
endif()
execute_process(
  COMMAND ${SHELL} ${arguments}
  WORKING_DIRECTORY ${CASE_DIR}
  INPUT_FILE ${input}
  OUTPUT_VARIABLE actual_stdout
  ERROR_VARIABLE actual_stderr
  RESULT_VARIABLE actual_status)

function(expected kind default out)
  if(EXISTS ${CASE_DIR}/${CASE}.${kind})
    file(READ ${CASE_DIR}/${CASE}.${kind} text)
  else()
    set(text "${default}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(normalize text out)
  string(REPLACE "${WORK_DIR}" "@WORK@" text "${text}")
  string(REPLACE "${CASE_DIR}" "@CASES@" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

expected(stdout "" expected_stdout)
expected(stderr "" expected_stderr)
expected(status "0" expected_status)
string(STRIP "${expected_status}" expected_status)
normalize("${actual_stdout}" actual_stdout)
normalize("${actual_stderr}" actual_stderr)

# With -DUPDATE=1 the case's outputs become its expected files, to be
# reviewed before they are kept.
if(UPDATE)
  file(WRITE ${CASE_DIR}/${CASE}.stdout "${actual_stdout}")
  file(WRITE ${CASE_DIR}/${CASE}.stderr "${actual_stderr}")
  file(WRITE ${CASE_DIR}/${CASE}.status "${actual_status}\n")
  return()
endif()

set(failed FALSE)
if(NOT actual_status STREQUAL expected_status)
  message("exit status: expected ${expected_status}, got ${actual_status}")
  set(failed TRUE)
endif()
foreach(kind stdout stderr)
  if(NOT actual_${kind} STREQUAL expected_${kind})
    message("${kind} differs.\n--- expected ---\n${expected_${kind}}--- actual ---\n${actual_${kind}}--- end ---")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "case ${CASE} failed")
endif()
