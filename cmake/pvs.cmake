# Project-wide compiler settings and small helpers for the subsystem CMake files.

add_library(pvs_warnings INTERFACE)
target_compile_options(pvs_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  $<$<BOOL:${PVS_WERROR}>:-Werror>)

if(PVS_FUZZ)
  # Instrument all code for coverage so the fuzzers see inside the libraries too.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzz_targets)
elseif(PVS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(PVS_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# pvs_shared_library(<name> OBJECTS <object libraries> EXPORTS <symbols>): a deliverable
# shared library built from object libraries, so that tests can link the same objects and
# reach internals. Consumers in the build tree see the include folders of the object
# libraries. The file carries the project's version, its SONAME the major version. A version
# script keeps every symbol but the listed exports local (the standard library marks its
# template code visible, which would otherwise leak into the interface), and a test checks that
# the library defines exactly those dynamic symbols.
function(pvs_shared_library name)
  cmake_parse_arguments(ARG "" "" "OBJECTS;EXPORTS" ${ARGN})
  add_library(${name} SHARED)
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  target_link_libraries(${name} PRIVATE ${ARG_OBJECTS})
  foreach(obj ${ARG_OBJECTS})
    target_include_directories(${name} INTERFACE
      $<BUILD_INTERFACE:$<TARGET_PROPERTY:${obj},INTERFACE_INCLUDE_DIRECTORIES>>)
  endforeach()
  list(JOIN ARG_EXPORTS "; " globals)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports)
  # Written only when its text changes: the linker depends on it, so a rewrite at every
  # configure would relink every library.
  file(CONFIGURE OUTPUT ${script} CONTENT "{\n  global: ${globals};\n  local: *;\n};\n" @ONLY)
  target_link_options(${name} PRIVATE -Wl,--version-script=${script})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})
  list(JOIN ARG_EXPORTS "," symbols)
  add_test(NAME ${name}.ExportsOnlyItsInterface
    COMMAND ${CMAKE_COMMAND} -DLIB=$<TARGET_FILE:${name}> -DSYMBOLS=${symbols}
            -P ${PROJECT_SOURCE_DIR}/cmake/check_exports.cmake)
endfunction()

# pvs_no_mutable_state(<name> OBJECTS <object libraries> [ALLOW <regex>]): a test that lists
# every namespace-scope or static variable the object libraries define and fails unless its
# demangled name matches ALLOW (the state an interface describes, named as such).
function(pvs_no_mutable_state name)
  cmake_parse_arguments(ARG "" "ALLOW" "OBJECTS" ${ARGN})
  set(objects)
  foreach(obj ${ARG_OBJECTS})
    list(APPEND objects "$<TARGET_OBJECTS:${obj}>")
  endforeach()
  add_test(NAME ${name}.KeepsNoStateButTheNamedOne
    COMMAND ${CMAKE_COMMAND} "-DOBJECTS=$<JOIN:${objects},,>" "-DALLOW=${ARG_ALLOW}"
            -P ${PROJECT_SOURCE_DIR}/cmake/check_mutable_state.cmake)
endfunction()

# pvs_test(<name> SOURCES ... LIBS ...): one GoogleTest program, registered with CTest.
function(pvs_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} pvs_warnings GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    PVS_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    PVS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "PVS_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()

# pvs_bench(<name> SOURCES ... LIBS ...): a Google Benchmark program in bench/.
function(pvs_bench name)
  if(NOT PVS_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} pvs_warnings benchmark::benchmark benchmark::benchmark_main)
endfunction()

# pvs_fuzz(<name> SOURCES ... LIBS ...): a libFuzzer target, built only with PVS_FUZZ.
function(pvs_fuzz name)
  if(NOT PVS_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  add_dependencies(fuzz_targets ${name})
endfunction()
