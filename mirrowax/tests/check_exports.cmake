# Fails unless the dynamic symbols that LIB defines are exactly the globals of MAP.
execute_process(COMMAND nm -D --defined-only --format=posix ${LIB}
                OUTPUT_VARIABLE nm_out RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${nm_out}")
set(defined)
foreach(line ${lines})
  string(REGEX MATCH "^[^ ]+" symbol "${line}")
  list(APPEND defined ${symbol})
endforeach()

file(READ ${MAP} map_text)
string(REGEX MATCH "global:([^}]*)local:" globals "${map_text}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" expected "${CMAKE_MATCH_1}")

list(SORT defined)
list(SORT expected)
if(NOT defined STREQUAL expected)
  message(FATAL_ERROR "exported: ${defined}\nexpected: ${expected}")
endif()
