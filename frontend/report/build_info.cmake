# Writes OUTPUT, the source of the front end's build facts: the project's version and, when the
# source folder is a git checkout, the commit it was built from. The file is rewritten only
# when its text changes, so a build with nothing changed recompiles nothing; STAMP is touched
# every time (the build's record that the facts were looked at).
# cmake -DSOURCE_DIR=... -DVERSION=... -DOUTPUT=... -DSTAMP=... -P build_info.cmake
set(commit "")
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM)
  execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE commit RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(commit "")
  endif()
endif()
set(text "// Written by build_info.cmake at build time.\n#include \"report/build_info.h\"\n\nnamespace calibrate {\n\nconst char kBuildVersion[] = \"${VERSION}\";\nconst char kBuildCommit[] = \"${commit}\";\n\n}  // namespace calibrate\n")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
file(TOUCH ${STAMP})
