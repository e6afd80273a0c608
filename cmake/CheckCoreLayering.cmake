# Preprocesses one file per header with the include folders of one part of
# the headless core: each header of ALLOWED must be found with all it
# includes, each of FORBIDDEN must fail as not found, as a compile of the
# part's sources would. Names every header that does otherwise.
#   -DCOMPILER=...   the C++ compiler
#   -DINCLUDES=...   a file listing the part's include folders, one a line
#   -DALLOWED=...    headers of the part and of the parts it may use
#   -DFORBIDDEN=...  headers of the parts it may not use
#   -DWORK=...       a folder for the probe files
#   -DFOLDER=...     the part's folder, whose files must name headers by name
#                    alone or by a library's folder, never by a path that
#                    climbs out of the part ("../render/HeadlessView.h")

file(STRINGS ${INCLUDES} folders)
set(include_flags)
list(REMOVE_DUPLICATES folders)
foreach(folder ${folders})
  # The compiler's own folders stay its system folders.
  if(NOT folder MATCHES "^/usr(/local)?/include$")
    list(APPEND include_flags -I${folder})
  endif()
endforeach()
file(MAKE_DIRECTORY ${WORK})

# The probe includes the header by name only, as the part's sources do.
function(compile_probe header status_out errors_out)
  get_filename_component(name ${header} NAME)
  set(probe ${WORK}/${name}.cpp)
  file(WRITE ${probe} "#include \"${name}\"\n")
  execute_process(
    COMMAND ${COMPILER} -std=c++17 -E -o /dev/null ${include_flags} ${probe}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
  set(${status_out} ${status} PARENT_SCOPE)
  set(${errors_out} "${output}${errors}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(header ${ALLOWED})
  compile_probe(${header} status errors)
  if(NOT status EQUAL 0)
    string(APPEND faults "may use ${header}, but it is not found:\n${errors}\n")
  endif()
endforeach()
foreach(header ${FORBIDDEN})
  get_filename_component(name ${header} NAME)
  compile_probe(${header} status errors)
  string(REGEX MATCH "${name}[:'].*(No such file|not found)" missing "${errors}")
  if(status EQUAL 0)
    string(APPEND faults "must not reach ${header}, but it is found\n")
  elseif(NOT missing)
    string(APPEND faults "must not reach ${header}; it fails, but not as missing:\n${errors}\n")
  endif()
endforeach()
file(GLOB sources ${FOLDER}/*.h ${FOLDER}/*.cpp)
foreach(source ${sources})
  file(STRINGS ${source} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.\\./")
  if(climbing)
    string(APPEND faults "${source} includes by a path out of its part: ${climbing}\n")
  endif()
endforeach()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "${faults}")
endif()
list(LENGTH ALLOWED allowed_count)
list(LENGTH FORBIDDEN forbidden_count)
message(STATUS "${allowed_count} headers reached, ${forbidden_count} out of reach, as declared")
