# Lists every name that the contract headers declare for their users, and
# fails when the list differs from the checked one: a name the host offers
# beyond the contract belongs in a host header, not in a contract header.
#   -DCLANG=...      a clang++ (its -ast-dump output is read)
#   -DHEADERS=...    the contract headers (a list)
#   -DINCLUDES=...   their include folders (a list)
#   -DNAMESPACES=... the namespaces whose declarations are listed (a list)
#   -DALLOWED=...    the checked list: one qualified name a line, # comments
#   -DWORK=...       a folder for the probe source and the listing
#   -DSTAMP=...      touched when the lists agree
#
# A name counts when it is declared at namespace level, or as a public or
# protected member of a class there. Private members (data and the friend
# naming the host's access class), deleted and implicit members, parameters
# and enumerators do not count.

set(probe "${WORK}/ContractNames.cpp")
set(text "")
foreach(header ${HEADERS})
  string(APPEND text "#include \"${header}\"\n")
endforeach()
file(WRITE ${probe} "${text}")
set(include_flags)
foreach(folder ${INCLUDES})
  list(APPEND include_flags -I${folder})
endforeach()

set(declared)
foreach(space ${NAMESPACES})
  execute_process(
    COMMAND ${CLANG} -std=c++17 -fsyntax-only -fno-color-diagnostics ${include_flags}
            -Xclang -ast-dump -Xclang -ast-dump-filter -Xclang ${space}:: ${probe}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE dump
    ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the contract headers do not compile on their own:\n${errors}")
  endif()
  # One line per element; the brackets of the dump would split CMake lists.
  string(REPLACE "[" "(" dump "${dump}")
  string(REPLACE "]" ")" dump "${dump}")
  string(REPLACE ";" "," dump "${dump}")
  string(REPLACE "\n" ";" lines "${dump}")
  set(owner "")
  set(access "")
  set(template FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^Dumping ([A-Za-z0-9_:]+):$")
      set(owner ${CMAKE_MATCH_1})
      set(access "")
      set(template FALSE)
      list(APPEND declared ${owner})
    elseif(line MATCHES "^(TypeAliasTemplateDecl|VarTemplateDecl|FunctionTemplateDecl) ")
      # Its one child repeats the template's own name.
      set(template TRUE)
    elseif(line MATCHES "^[A-Za-z]+Decl 0x[0-9a-f]+ .* (class|struct|union) [A-Za-z0-9_]+ definition")
      if(CMAKE_MATCH_1 STREQUAL "class")
        set(access private)
      else()
        set(access public)
      endif()
    elseif(line MATCHES "^[|`]-AccessSpecDecl .* (public|protected|private)$")
      set(access ${CMAKE_MATCH_1})
    elseif(line MATCHES "^[|`]-(CXXMethodDecl|CXXConstructorDecl|CXXDestructorDecl|CXXConversionDecl|FieldDecl|VarDecl|TypeAliasDecl|TypedefDecl|EnumDecl|CXXRecordDecl|FunctionTemplateDecl|ClassTemplateDecl) 0x[0-9a-f]+ <[^>]*> (col|line):[0-9:]+ (.*)$")
      set(rest "${CMAKE_MATCH_3}")
      if(NOT template AND NOT access STREQUAL "private" AND NOT rest MATCHES "^(implicit|.* delete$)")
        string(REGEX REPLACE "^((referenced|used|constexpr|invalid|class|struct|union) )+" "" rest
                             "${rest}")
        string(REGEX MATCH "^[^ ']+" name "${rest}")
        list(APPEND declared "${owner}::${name}")
      endif()
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES declared)
list(SORT declared)

# The names of `names` that `others` lacks.
function(names_missing_from names others out)
  set(result)
  foreach(name ${${names}})
    list(FIND ${others} "${name}" at)
    if(at EQUAL -1)
      list(APPEND result "${name}")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

file(STRINGS ${ALLOWED} allowed REGEX "^[^#]")
names_missing_from(declared allowed unlisted)
names_missing_from(allowed declared missing)
list(JOIN declared "\n" listing)
file(WRITE "${WORK}/ContractNames.txt" "${listing}\n")
if(unlisted OR missing)
  list(JOIN unlisted "\n  " shown_unlisted)
  list(JOIN missing "\n  " shown_missing)
  message(FATAL_ERROR
    "The contract headers declare other names than ${ALLOWED} allows "
    "(the whole listing is ${WORK}/ContractNames.txt).\n"
    "Declared but not allowed:\n  ${shown_unlisted}\n"
    "Allowed but not declared:\n  ${shown_missing}")
endif()
file(TOUCH ${STAMP})
