# The version stands in CMakeLists.txt's project() and, as Debian wants it, in
# the last entry of debian/changelog: the two must be the same string.
# Usage: cmake -DVERSION=X.Y.Z -DCHANGELOG=debian/changelog -P version_test.cmake
file(STRINGS ${CHANGELOG} last_entry LIMIT_COUNT 1)
string(REGEX REPLACE "^conto \\(([^)]*)\\) .*" "\\1" changelog_version
       "${last_entry}")
if(NOT changelog_version STREQUAL VERSION)
  message(FATAL_ERROR "The project is version ${VERSION}, but the last entry "
          "of ${CHANGELOG} is: ${last_entry}")
endif()
