# What the Linux toolchains in toolchains/ share; each sets CONTO_TRIPLET
# (its Debian cross compiler is g++-<triplet>), CONTO_DEBIAN_ARCH and
# CONTO_QEMU, the qemu-user program through which CTest runs the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${CONTO_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CONTO_TRIPLET}-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CONTO_QEMU})
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)

# The C library, headers included: Debian's of the target's architecture, in
# a tree of its own that tools/sysroot.sh makes (it says why), not the cross
# compiler's in /usr/TRIPLET, where gcc would look first. So the tree is the
# sysroot, where the linker finds what the C library's linker scripts name;
# its start files and libraries are found before gcc's defaults (-B, -L); and
# the headers are gcc's own, up to its C library's, then the tree's
# (-nostdinc). The flags quote each folder, whose path may hold blanks. A target whose architecture Debian's archive lacks
# (CONTO_DEBIAN_LIBRARIES OFF) keeps the cross compiler's own.
if(CONTO_DEBIAN_LIBRARIES STREQUAL OFF)
  return()
endif()
get_filename_component(sysroots ${CMAKE_CURRENT_LIST_DIR}/../build-sysroot ABSOLUTE)
set(CONTO_SYSROOTS ${sysroots} CACHE PATH
    "The folder where tools/sysroot.sh keeps each Linux target's C library")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONTO_SYSROOTS)
execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../tools/sysroot.sh
                        ${CONTO_DEBIAN_ARCH} ${CONTO_SYSROOTS}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "No C library for ${CONTO_DEBIAN_ARCH} in ${CONTO_SYSROOTS}")
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-multiarch
                OUTPUT_VARIABLE multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -xc++ -E -v /dev/null
                OUTPUT_QUIET ERROR_VARIABLE search)
string(REGEX REPLACE ".*#include <...> search starts here:\n(.*)\nEnd of search list.*"
                     "\\1" search "${search}")
string(REPLACE "\n" ";" search "${search}")
set(tree ${CONTO_SYSROOTS}/${CONTO_DEBIAN_ARCH})
set(CMAKE_SYSROOT ${tree})
set(own "")
foreach(folder IN LISTS search)
  string(STRIP "${folder}" folder)
  get_filename_component(folder "${folder}" REALPATH)
  if(folder STREQUAL "/usr/${CONTO_TRIPLET}/include")
    set(CMAKE_CXX_FLAGS_INIT "-nostdinc${own}")
    break()
  endif()
  string(APPEND own " -isystem \"${folder}\"")
endforeach()
if(NOT DEFINED CMAKE_CXX_FLAGS_INIT)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not search /usr/${CONTO_TRIPLET}/include")
endif()
string(APPEND CMAKE_CXX_FLAGS_INIT
       " -isystem \"${tree}/usr/include/${multiarch}\" -isystem \"${tree}/usr/include\"")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT
       " \"-B${tree}/usr/lib/${multiarch}/\" \"-L${tree}/usr/lib/${multiarch}\"")
