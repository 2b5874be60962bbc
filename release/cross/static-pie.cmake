# Read by CMake as CMAKE_USER_MAKE_RULES_OVERRIDE_CXX wherever a program is to
# be static and position-independent (toolchain.cmake, and release.sh for
# this machine's own target): the -pie that CMake links position-independent
# programs with becomes -static-pie. gcc takes the last of the two, and CMake
# puts its -pie after every linker flag, so the flag cannot simply be added;
# -static must not be given too, as gcc would then link a static start file.
set(CMAKE_CXX_LINK_OPTIONS_PIE ${CMAKE_CXX_COMPILE_OPTIONS_PIE} -static-pie)
