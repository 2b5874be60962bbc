set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CONTO_TRIPLET powerpc64le-linux-gnu)
set(CONTO_DEBIAN_ARCH ppc64el)
set(CONTO_RPM_ARCH ppc64le)
set(CONTO_PACKAGES g++-powerpc64le-linux-gnu qemu-user)
set(CONTO_QEMU qemu-ppc64le)
# Static, not static-pie: libc6-dev-ppc64el-cross of Debian 12 has no rcrt1.o.
set(CONTO_STATIC_PIE OFF)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
