# What every toolchain in toolchains/ shares, after it has set CONTO_TRIPLET,
# Debian's name for the target: programs linked statically, so that they run
# without the target's libraries beside them (qemu-user needs no sysroot),
# and libraries and headers looked for among the target's alone. The programs
# are static position-independent executables (static-pie.cmake), so that
# the kernel loads each at an address of its own, unless the target's file
# says that its C library cannot link them (CONTO_STATIC_PIE OFF). What else
# a target's file says, for the scripts, tools/targets.sh tells.
if(CONTO_STATIC_PIE STREQUAL OFF)
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
else()
  set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX ${CMAKE_CURRENT_LIST_DIR}/static-pie.cmake)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${CONTO_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
