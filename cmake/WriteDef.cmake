# cmake -DNM=... -DIMPORT_LIBRARY=lib<x>.a -DDLL=<x>.dll -DDEF=out.def -P WriteDef.cmake
# Writes a module definition file naming every function the import library
# imports from DLL (its __imp_ symbols), for dlltool to make a delay-load
# import library from.
execute_process(COMMAND "${NM}" --defined-only "${IMPORT_LIBRARY}"
                OUTPUT_VARIABLE symbols ERROR_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${IMPORT_LIBRARY}")
endif()
string(REGEX MATCHALL "[ \t]I __imp_[A-Za-z0-9_@?$]+" imports "${symbols}")
set(names)
foreach(entry IN LISTS imports)
  string(REGEX REPLACE "^[ \t]I __imp_" "" name "${entry}")
  list(APPEND names "${name}")
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "no imports found in ${IMPORT_LIBRARY}")
endif()
list(JOIN names "\n  " body)
file(WRITE "${DEF}" "LIBRARY ${DLL}\nEXPORTS\n  ${body}\n")
