# x87 arithmetic, which x86-64 builds do not use.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CONTO_TRIPLET i686-linux-gnu)
set(CONTO_MACHINE ELF32, little endian, Intel 80386)
set(CONTO_DEBIAN_ARCH i386)
set(CONTO_RPM_ARCH i686)
set(CONTO_PACKAGES g++-i686-linux-gnu qemu-user)
set(CONTO_QEMU qemu-i386)
# make verify checks it too: x87 arithmetic under its own ABI.
set(CONTO_VERIFY_TOO ON)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
