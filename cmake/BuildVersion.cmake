# Writes the program's version and the git commit it was built from into
# OUT (a C++ source), at build time, and only when they changed, so that a
# new commit relinks the programs and nothing else. Outside a git checkout
# the commit is "unknown".
#   cmake -DSOURCE_DIR=... -DVERSION=... -DOUT=... -P BuildVersion.cmake
set(commit unknown)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
    OUTPUT_VARIABLE head RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(status EQUAL 0 AND head)
    set(commit ${head})
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
      OUTPUT_VARIABLE dirty RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND NOT dirty STREQUAL "")
      set(commit "${commit}-modified")
    endif()
  endif()
endif()
set(text "// Generated at build time by cmake/BuildVersion.cmake; do not edit.
#include \"shell/Version.h\"

namespace korvath {

const char* ProgramVersion() { return \"${VERSION}\"; }
const char* BuildCommit() { return \"${commit}\"; }

}  // namespace korvath
")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
