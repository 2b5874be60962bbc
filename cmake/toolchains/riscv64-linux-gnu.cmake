# riscv64: Debian's g++-riscv64-linux-gnu, under qemu-riscv64.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CONTO_TRIPLET riscv64-linux-gnu)
set(CONTO_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
