set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CONTO_TRIPLET arm-linux-gnueabihf)
set(CONTO_DEBIAN_ARCH armhf)
set(CONTO_RPM_ARCH armv7hl)
set(CONTO_PACKAGES g++-arm-linux-gnueabihf qemu-user)
set(CONTO_QEMU qemu-arm)
# Static, not static-pie: libc6-dev-armhf-cross of Debian 12 has no rcrt1.o.
set(CONTO_STATIC_PIE OFF)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
