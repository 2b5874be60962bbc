set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CONTO_TRIPLET riscv64-linux-gnu)
set(CONTO_MACHINE ELF64, little endian, RISC-V, double-float ABI)
set(CONTO_DEBIAN_ARCH riscv64)
set(CONTO_RPM_ARCH riscv64)
set(CONTO_PACKAGES g++-riscv64-linux-gnu qemu-user)
set(CONTO_QEMU qemu-riscv64)
# Debian 12's archive has no riscv64 libraries: make cross tests it with the
# cross compiler's own C library, and the release ships nothing of it.
set(CONTO_DEBIAN_LIBRARIES OFF)
# Static, not static-pie: libc6-dev-riscv64-cross of Debian 12 has no rcrt1.o.
set(CONTO_STATIC_PIE OFF)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
