# WebAssembly for any WASI runtime, built with Debian's clang 14 and its
# wasm32 wasi-libc, libc++ and libc++abi (make wasm). No row of targets.tsv:
# it is no target of make cross, and the release ships it on its own.
set(CMAKE_SYSTEM_NAME WASI)
# Platform/WASI.cmake, which tells CMake the system.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# Its libc++abi has no exceptions; its C library has no dup, which
# GoogleTest's capture of output needs.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -DGTEST_HAS_STREAM_REDIRECTION=0")
# The runtime: Node's WASI. CTest runs the test programs under it with the
# file system reachable by the same paths, as the fuzz seeds' replay reads
# its files by theirs.
set(CONTO_WASI_RUNNER node ${CMAKE_CURRENT_LIST_DIR}/run_wasi.mjs)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CONTO_WASI_RUNNER} --dir /)
# What the program says of a directory as its standard input, where Linux
# says "Is a directory" (EISDIR): Node's WASI refuses the read as one without
# the right to read, which WASI's C library reports as EBADF, as POSIX does a
# read on a descriptor not open for reading.
set(CONTO_DIRECTORY_ERROR "Bad file descriptor")
