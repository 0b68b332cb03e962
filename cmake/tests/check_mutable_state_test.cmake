# Runs check_mutable_state.cmake on the fixture OBJECTS with ALLOW "fixture::allowed_state" and
# fails unless the check fails naming every kind of state in the fixture, and nothing allowed
# or read-only.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DOBJECTS=${OBJECTS} "-DALLOW=^fixture::allowed_state$"
          -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a fixture full of state:\n${report}")
endif()
foreach(state
    "fixture::plain_counter \\(\\.bss" "fixture::started_at_five \\(\\.data"
    "fixture::depth \\(\\.tbss" "fixture::tls_started_at \\(\\.tdata"
    "fixture::last_white \\(\\.bss" "fixture::touch\\(int\\)::calls \\(\\.bss")
  if(NOT report MATCHES "${state}")
    message(FATAL_ERROR "the check did not name ${state}:\n${report}")
  endif()
endforeach()
foreach(not_state "fixture::allowed_state \\(" "fixture::kTable \\(")
  if(report MATCHES "${not_state}")
    message(FATAL_ERROR "the check named ${not_state}:\n${report}")
  endif()
endforeach()
