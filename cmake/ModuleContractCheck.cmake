# The build steps that hold the module to its contract with the host (targets
# TavoModuleContractCheck and TavoModuleSymbolCheck, part of every plain
# build):
#  - each module source, compiled once more against the contract headers,
#    the module's own folders and the standard library alone, reaches no
#    other file (cmake/CheckContractIncludes.cmake);
#  - the contract headers (every header under CONTRACT) declare what
#    DECLARATIONS lists, with types, in every namespace
#    (cmake/CheckContractDeclarations.py);
#  - the module's own files declare into the contract's NAMESPACES what
#    MODULE_DECLARATIONS lists, and nothing else (the same script);
#  - the module library takes from the host libraries only the symbols that
#    SYMBOLS allows (cmake/CheckContractSymbols.py).
# The listings need libclang's Python bindings; without them the configure
# step fails rather than leave a check out.
function(tavo_module_contract_check)
  set(one_value MODULE DECLARATIONS MODULE_DECLARATIONS SYMBOLS)
  set(multi_value SOURCES INCLUDES OWN CONTRACT NAMESPACES HOST_LIBRARIES)
  cmake_parse_arguments(CHECK "" "${one_value}" "${multi_value}" ${ARGN})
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
              "-DINCLUDES=${CHECK_INCLUDES}" "-DALLOWED=${CHECK_OWN}"
              -DPROBE=${folder}/StandardLibrary.d -DDEPS=${folder}/${name}.d -DSTAMP=${stamp}
              -P ${script}
      DEPENDS ${source} ${script} ${folder}/StandardLibrary.d
      DEPFILE ${folder}/${name}.d
      COMMENT "Checking that ${name} needs only the contract headers"
      VERBATIM)
    list(APPEND stamps ${stamp})
  endforeach()

  # Debian installs the bindings for the system's interpreter; a python3 that
  # comes first on the PATH (a version manager's) may lack them.
  find_program(TAVO_CONTRACT_PYTHON NAMES python3 HINTS /usr/bin
               DOC "A python3 with libclang's bindings, for the contract check")
  execute_process(
    COMMAND ${TAVO_CONTRACT_PYTHON} -c "import clang.cindex; clang.cindex.Index.create()"
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR
      "The contract check needs libclang's Python bindings (Debian: python3-clang-14, which "
      "scripts/setup-deps.sh installs) for ${TAVO_CONTRACT_PYTHON}; -DTAVO_CONTRACT_CHECK=OFF "
      "builds without the check.\n${errors}")
  endif()
  set(python ${TAVO_CONTRACT_PYTHON})
  set(declarations ${PROJECT_SOURCE_DIR}/cmake/CheckContractDeclarations.py)
  set(include_arguments --include ${CHECK_INCLUDES})

  set(contract_files)
  set(own_files)
  foreach(top ${CHECK_CONTRACT})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${top}/*)
    list(APPEND contract_files ${found})
  endforeach()
  foreach(top ${CHECK_OWN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${top}/*.h ${top}/*.cpp)
    list(APPEND own_files ${found})
  endforeach()
  list(REMOVE_ITEM own_files ${contract_files})

  add_custom_command(
    OUTPUT ${folder}/ContractDeclarations.ok
    COMMAND ${python} ${declarations} --headers ${CHECK_CONTRACT} ${include_arguments}
            --root ${PROJECT_SOURCE_DIR} --expected ${CHECK_DECLARATIONS}
            --output ${folder}/ContractDeclarations.txt --stamp ${folder}/ContractDeclarations.ok
    DEPENDS ${contract_files} ${CHECK_DECLARATIONS} ${declarations}
    COMMENT "Checking what the contract headers declare"
    VERBATIM)
  add_custom_command(
    OUTPUT ${folder}/ContractModuleDeclarations.ok
    COMMAND ${python} ${declarations} --sources ${CHECK_SOURCES} --own ${CHECK_OWN}
            --not-own ${CHECK_CONTRACT} --namespaces ${CHECK_NAMESPACES} ${include_arguments}
            --root ${PROJECT_SOURCE_DIR} --expected ${CHECK_MODULE_DECLARATIONS}
            --output ${folder}/ContractModuleDeclarations.txt
            --stamp ${folder}/ContractModuleDeclarations.ok
    DEPENDS ${own_files} ${contract_files} ${CHECK_MODULE_DECLARATIONS} ${declarations}
    COMMENT "Checking what the module's sources declare into the contract's namespaces"
    VERBATIM)

  set(symbols ${PROJECT_SOURCE_DIR}/cmake/CheckContractSymbols.py)
  set(host_files)
  foreach(library ${CHECK_HOST_LIBRARIES})
    list(APPEND host_files $<TARGET_FILE:${library}>)
  endforeach()
  add_custom_command(
    OUTPUT ${folder}/ContractSymbols.ok
    COMMAND ${python} ${symbols} --nm ${CMAKE_NM} --module $<TARGET_FILE:${CHECK_MODULE}>
            --host ${host_files} --expected ${CHECK_SYMBOLS}
            --output ${folder}/ContractSymbols.txt --stamp ${folder}/ContractSymbols.ok
    DEPENDS ${CHECK_MODULE} ${CHECK_HOST_LIBRARIES} ${CHECK_SYMBOLS} ${symbols}
    COMMENT "Checking the symbols the module takes from the host libraries"
    VERBATIM)

  list(APPEND stamps ${folder}/ContractDeclarations.ok ${folder}/ContractModuleDeclarations.ok)
  add_custom_target(TavoModuleContractCheck ALL DEPENDS ${stamps})
  # A target of its own: every step of a target waits for what the target
  # depends on, and the steps above need no library built.
  add_custom_target(TavoModuleSymbolCheck ALL DEPENDS ${folder}/ContractSymbols.ok)
endfunction()
