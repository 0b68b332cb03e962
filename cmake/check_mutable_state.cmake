# Fails when the object files OBJECTS (';'-separated) define writable data (namespace-scope or
# static variables: sections .data, .bss and their thread-local forms; read-only data after
# relocation, .data.rel.ro, is not writable) other than the objects whose demangled names
# match ALLOW, and lists them.
string(REPLACE "," ";" objects "${OBJECTS}")
set(found)
foreach(object ${objects})
  execute_process(COMMAND objdump -t -C ${object} OUTPUT_VARIABLE table RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${object}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${table}")
  foreach(line ${lines})
    if(NOT line MATCHES "^[0-9a-f]+ (.......) ([^ \t]+)\t[0-9a-f]+ +(.+)$")
      continue()
    endif()
    set(flags "${CMAKE_MATCH_1}")
    set(section "${CMAKE_MATCH_2}")
    # The name without the visibility objdump puts before it (".hidden name").
    string(REGEX REPLACE "^\\.(hidden|protected|internal) " "" name "${CMAKE_MATCH_3}")
    # Objects only (a thread-local object is marked as no object, but lies in a thread-local
    # section; that section's own symbol is no object); the compiler's own reference to the
    # exception personality routine is none of the code's state.
    if(NOT flags MATCHES "O" AND (flags MATCHES "d" OR NOT section MATCHES "^\\.t(data|bss)"))
      continue()
    endif()
    if(name MATCHES "DW\\.ref\\.__gxx_personality_v0$")
      continue()
    endif()
    if(section MATCHES "^\\.data\\.rel\\.ro" OR NOT section MATCHES "^\\.(data|bss|tdata|tbss)")
      continue()
    endif()
    if(NOT "${ALLOW}" STREQUAL "" AND name MATCHES "${ALLOW}")
      continue()
    endif()
    get_filename_component(file ${object} NAME)
    list(APPEND found "${file}: ${name} (${section})")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " listing)
  message(FATAL_ERROR "writable state beyond the allowed:\n  ${listing}")
endif()
