# What the Linux toolchains in toolchains/ share; each sets CONTO_TRIPLET
# (its Debian cross compiler is g++-<triplet>) and CONTO_QEMU, the qemu-user
# program through which CTest runs the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${CONTO_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CONTO_TRIPLET}-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CONTO_QEMU})
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
