# s390x, big-endian: Debian's g++-s390x-linux-gnu, under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CONTO_TRIPLET s390x-linux-gnu)
set(CONTO_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
