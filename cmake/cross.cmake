# What every toolchain in toolchains/ shares, after it has set CONTO_TRIPLET,
# Debian's name for the target: programs linked statically, so that they run
# without the target's libraries beside them (qemu-user needs no sysroot),
# and libraries and headers looked for among the target's alone. What else a
# target's file says, for the scripts, tools/targets.sh tells.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_FIND_ROOT_PATH /usr/${CONTO_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
