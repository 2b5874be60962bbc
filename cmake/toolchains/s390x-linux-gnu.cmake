# Big-endian.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CONTO_TRIPLET s390x-linux-gnu)
set(CONTO_MACHINE ELF64, big endian, IBM S/390)
set(CONTO_DEBIAN_ARCH s390x)
set(CONTO_RPM_ARCH s390x)
set(CONTO_PACKAGES g++-s390x-linux-gnu qemu-user)
set(CONTO_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
