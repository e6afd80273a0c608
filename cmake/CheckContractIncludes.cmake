# Compiles one module source against the host's contract headers and the
# standard library alone, and fails when it reaches any other file.
#   -DCOMPILER=...   the C++ compiler
#   -DSOURCE=...     the module source
#   -DINCLUDES=...   the include folders the module may use (a list)
#   -DALLOWED=...    the project folders whose files it may reach (a list)
#   -DPROBE=...      the dependency file of a source that includes every
#                    standard header: the files of the standard library
#   -DDEPS=...       where the source's dependency file goes
#   -DSTAMP=...      touched when the source passes

function(read_dependencies file out)
  file(READ ${file} text)
  string(REGEX REPLACE "^[^:]*:" "" text "${text}")
  string(REPLACE "\\\n" " " text "${text}")
  string(REGEX REPLACE "[ \t\r\n]+" ";" text "${text}")
  set(paths)
  foreach(path ${text})
    if(NOT path STREQUAL "")
      file(REAL_PATH ${path} real)
      list(APPEND paths ${real})
    endif()
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()

set(include_flags)
foreach(folder ${INCLUDES})
  list(APPEND include_flags -I${folder})
endforeach()
execute_process(
  COMMAND ${COMPILER} -std=c++17 -fsyntax-only ${include_flags} -MD -MT ${STAMP} -MF ${DEPS}
          ${SOURCE}
  RESULT_VARIABLE status
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SOURCE} does not compile against the contract headers alone:\n${errors}")
endif()

read_dependencies(${PROBE} standard_library)
read_dependencies(${DEPS} reached)
set(outside)
foreach(path ${reached})
  set(allowed FALSE)
  foreach(folder ${ALLOWED})
    file(REAL_PATH ${folder} real_folder)
    string(FIND "${path}" "${real_folder}/" at)
    if(at EQUAL 0)
      set(allowed TRUE)
    endif()
  endforeach()
  if(NOT allowed)
    list(FIND standard_library ${path} index)
    if(index EQUAL -1)
      list(APPEND outside ${path})
    endif()
  endif()
endforeach()
if(outside)
  list(JOIN outside "\n  " shown)
  message(FATAL_ERROR
    "${SOURCE} reaches files outside the contract headers and the standard library:\n  ${shown}")
endif()
file(TOUCH ${STAMP})
