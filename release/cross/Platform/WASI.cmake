# The system WASI, which CMake 3.25 does not know, for wasm32-wasi.cmake:
# programs are .wasm files, linked statically, and headers that every target
# shares (fast_float's) are found under /usr.
set(WASI 1)
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
list(APPEND CMAKE_SYSTEM_PREFIX_PATH /usr)
# A position-independent program asks nothing of the linker: wasm-ld's -pie
# would make a module for a dynamic loader.
set(CMAKE_C_LINK_OPTIONS_PIE "")
set(CMAKE_CXX_LINK_OPTIONS_PIE "")
