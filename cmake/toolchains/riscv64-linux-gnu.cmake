set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CONTO_TRIPLET riscv64-linux-gnu)
set(CONTO_MACHINE ELF64, little endian, RISC-V, double-float ABI)
set(CONTO_DEBIAN_ARCH riscv64)
set(CONTO_RPM_ARCH riscv64)
set(CONTO_PACKAGES g++-riscv64-linux-gnu qemu-user)
set(CONTO_QEMU qemu-riscv64)
# No .deb: Debian 12's archive has no riscv64 libraries for dpkg-shlibdeps
# to read its dependencies from (the static archive is made all the same).
set(CONTO_DEB OFF)
# Static, not static-pie: libc6-dev-riscv64-cross of Debian 12 has no rcrt1.o.
set(CONTO_STATIC_PIE OFF)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
