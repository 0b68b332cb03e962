# Fails unless the dynamic symbols that LIB defines are exactly the ';'-separated SYMBOLS.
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

string(REPLACE "," ";" expected "${SYMBOLS}")
list(SORT defined)
list(SORT expected)
if(NOT defined STREQUAL expected)
  message(FATAL_ERROR "exported: ${defined}\nexpected: ${expected}")
endif()
