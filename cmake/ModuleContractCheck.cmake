# A build step that compiles every module source once more, against the
# contract headers (framework/, framework/infra, framework/core), the module's
# own folders and the standard library alone. A source that includes a header
# of the stand-in host, or of any library, fails the build, whatever include
# folders the real targets happen to carry.
#
# With a clang++ at hand, a second step lists the names that the contract
# headers (HEADERS, in NAMESPACES) declare and fails when they are other than
# those of NAMES (cmake/CheckContractNames.cmake).
function(tavo_module_contract_check)
  set(options)
  set(one_value NAMES)
  set(multi_value SOURCES INCLUDES ALLOWED HEADERS NAMESPACES)
  cmake_parse_arguments(CHECK "${options}" "${one_value}" "${multi_value}" ${ARGN})
  set(folder ${CMAKE_BINARY_DIR}/contract-check)
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckContractIncludes.cmake)

  # Every C++17 standard header (but <execution>, which may reach a parallel
  # library): the files it reaches are the standard library's.
  set(headers algorithm any array atomic bitset cassert cctype cerrno cfenv cfloat charconv
      chrono cinttypes climits clocale cmath codecvt complex condition_variable csetjmp
      csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
      exception filesystem forward_list fstream functional future initializer_list iomanip ios
      iosfwd iostream istream iterator limits list locale map memory memory_resource mutex new
      numeric optional ostream queue random ratio regex scoped_allocator set shared_mutex
      sstream stack stdexcept streambuf string string_view system_error thread tuple
      type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant
      vector)
  set(probe_text "")
  foreach(header ${headers})
    string(APPEND probe_text "#include <${header}>\n")
  endforeach()
  file(WRITE ${folder}/StandardLibrary.cpp.in "${probe_text}")
  configure_file(${folder}/StandardLibrary.cpp.in ${folder}/StandardLibrary.cpp COPYONLY)
  add_custom_command(
    OUTPUT ${folder}/StandardLibrary.d
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++17 -fsyntax-only -MD -MT ${folder}/StandardLibrary.d
            -MF ${folder}/StandardLibrary.d ${folder}/StandardLibrary.cpp
    DEPENDS ${folder}/StandardLibrary.cpp
    COMMENT "Listing the files of the standard library"
    VERBATIM)

  set(stamps)
  foreach(source ${CHECK_SOURCES})
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
    string(REPLACE "/" "_" name ${name})
    set(stamp ${folder}/${name}.ok)
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} -DSOURCE=${source}
              "-DINCLUDES=${CHECK_INCLUDES}" "-DALLOWED=${CHECK_ALLOWED}"
              -DPROBE=${folder}/StandardLibrary.d -DDEPS=${folder}/${name}.d -DSTAMP=${stamp}
              -P ${script}
      DEPENDS ${source} ${script} ${folder}/StandardLibrary.d
      DEPFILE ${folder}/${name}.d
      COMMENT "Checking that ${name} needs only the contract headers"
      VERBATIM)
    list(APPEND stamps ${stamp})
  endforeach()

  find_program(TAVO_CLANGXX NAMES clang++ clang++-14)
  if(TAVO_CLANGXX)
    set(stamp ${folder}/ContractNames.ok)
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DCLANG=${TAVO_CLANGXX} "-DHEADERS=${CHECK_HEADERS}"
              "-DINCLUDES=${CHECK_INCLUDES}" "-DNAMESPACES=${CHECK_NAMESPACES}"
              -DALLOWED=${CHECK_NAMES} -DWORK=${folder} -DSTAMP=${stamp}
              -P ${PROJECT_SOURCE_DIR}/cmake/CheckContractNames.cmake
      DEPENDS ${CHECK_HEADERS} ${CHECK_NAMES} ${PROJECT_SOURCE_DIR}/cmake/CheckContractNames.cmake
      COMMENT "Checking the names that the contract headers declare"
      VERBATIM)
    list(APPEND stamps ${stamp})
  else()
    message(STATUS "No clang++: the names the contract headers declare go unchecked")
  endif()
  add_custom_target(TavoModuleContractCheck ALL DEPENDS ${stamps})
endfunction()
