# arm64: Debian's g++-aarch64-linux-gnu, under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CONTO_TRIPLET aarch64-linux-gnu)
set(CONTO_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
