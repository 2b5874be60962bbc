# The toolchain of any target of release/targets.tsv: the one that
# CONTO_CROSS_TARGET names, as a cache variable or, at the first configure,
# in the environment. Programs are linked statically, so that they run
# without the target's libraries beside them (qemu-user needs no sysroot),
# and position-independent where the target's C library can (static-pie).
if(NOT CONTO_CROSS_TARGET)
  set(CONTO_CROSS_TARGET "$ENV{CONTO_CROSS_TARGET}")
endif()
set(CONTO_CROSS_TARGET "${CONTO_CROSS_TARGET}" CACHE STRING
    "The target of release/targets.tsv that this build is for")
# try_compile's projects read this file again, with this variable.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONTO_CROSS_TARGET)
execute_process(
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../targets.sh facts
          "${CONTO_CROSS_TARGET}"
  OUTPUT_VARIABLE facts ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "CONTO_CROSS_TARGET '${CONTO_CROSS_TARGET}': ${error}")
endif()
string(REGEX MATCHALL "[^\n]+" facts "${facts}")
foreach(fact IN LISTS facts)
  string(REGEX MATCH "^([a-z_]+)\t(.*)$" fact "${fact}")
  set(target_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()

set(CMAKE_SYSTEM_NAME ${target_system})
set(CMAKE_SYSTEM_PROCESSOR ${target_processor})
if(target_system STREQUAL Windows)
  # MinGW-w64 with POSIX threads, which GoogleTest uses; the tests under wine
  # where it is installed (Debian keeps it in /usr/lib/wine) and starts.
  set(CMAKE_C_COMPILER ${CONTO_CROSS_TARGET}-gcc-posix)
  set(CMAKE_CXX_COMPILER ${CONTO_CROSS_TARGET}-g++-posix)
  set(CMAKE_RC_COMPILER ${CONTO_CROSS_TARGET}-windres)
  find_program(CONTO_WINE ${target_runner} PATHS /usr/lib/wine)
  if(CONTO_WINE)
    execute_process(COMMAND ${CONTO_WINE} --version RESULT_VARIABLE wine_status
                    OUTPUT_QUIET ERROR_QUIET)
    if(wine_status EQUAL 0)
      set(CMAKE_CROSSCOMPILING_EMULATOR ${CONTO_WINE})
    endif()
  endif()
else()
  set(CMAKE_C_COMPILER ${CONTO_CROSS_TARGET}-gcc)
  set(CMAKE_CXX_COMPILER ${CONTO_CROSS_TARGET}-g++)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${target_runner})
endif()
if(target_static_pie)
  set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX ${CMAKE_CURRENT_LIST_DIR}/static-pie.cmake)
else()
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${CONTO_CROSS_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(NOT target_sysroot)
  return()
endif()

# The C library, headers included: Debian's of the target's architecture, in
# a tree of its own that sysroot.sh makes (it says why), not the cross
# compiler's in /usr/TARGET, where gcc would look first. So the tree is the
# sysroot, where the linker finds what the C library's linker scripts name;
# its start files and libraries come before gcc's defaults (-B, -L); and the
# headers are gcc's own, up to its C library's, then the tree's (-nostdinc).
# Each folder is quoted: its path may hold blanks.
get_filename_component(sysroots ${CMAKE_CURRENT_LIST_DIR}/../../build-sysroot
                       ABSOLUTE)
set(CONTO_SYSROOTS ${sysroots} CACHE PATH
    "The folder where sysroot.sh keeps each Linux target's C library")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONTO_SYSROOTS)
execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/sysroot.sh
                        ${target_debian_arch} ${CONTO_SYSROOTS}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "No C library for ${target_debian_arch} in ${CONTO_SYSROOTS}")
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-multiarch
                OUTPUT_VARIABLE multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -xc++ -E -v /dev/null
                OUTPUT_QUIET ERROR_VARIABLE search)
string(REGEX REPLACE ".*#include <...> search starts here:\n(.*)\nEnd of search list.*"
                     "\\1" search "${search}")
string(REPLACE "\n" ";" search "${search}")
set(tree ${CONTO_SYSROOTS}/${target_debian_arch})
# Which CMakeLists.txt holds the program's link and headers to
# (program_check.sh).
set(CMAKE_SYSROOT ${tree})
set(own "")
foreach(folder IN LISTS search)
  string(STRIP "${folder}" folder)
  get_filename_component(folder "${folder}" REALPATH)
  if(folder STREQUAL "/usr/${CONTO_CROSS_TARGET}/include")
    set(CMAKE_CXX_FLAGS_INIT "-nostdinc${own}")
    break()
  endif()
  string(APPEND own " -isystem \"${folder}\"")
endforeach()
if(NOT DEFINED CMAKE_CXX_FLAGS_INIT)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not search /usr/${CONTO_CROSS_TARGET}/include")
endif()
string(APPEND CMAKE_CXX_FLAGS_INIT
       " -isystem \"${tree}/usr/include/${multiarch}\" -isystem \"${tree}/usr/include\"")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT
       " \"-B${tree}/usr/lib/${multiarch}/\" \"-L${tree}/usr/lib/${multiarch}\"")
