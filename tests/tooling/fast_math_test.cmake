# Builds that give IEEE arithmetic up stop at compile time: float_bits.h,
# compiled with the build's own flags and then each flag that gives it up,
# must stop at its #error, not at anything else, and not compile.
# Usage: cmake -DCOMPILER=g++ "-DFLAGS=the build's flags" -DHEADER=float_bits.h
#        -P fast_math_test.cmake
separate_arguments(build_flags UNIX_COMMAND "${FLAGS}")
foreach(flag IN ITEMS -ffast-math -ffinite-math-only)
  execute_process(
    COMMAND ${COMPILER} ${build_flags} -std=c++17 -fsyntax-only -x c++
            ${HEADER} ${flag}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(status EQUAL 0)
    message(SEND_ERROR "${HEADER} compiles with ${flag}")
  elseif(NOT output MATCHES "conto needs IEEE arithmetic")
    message(SEND_ERROR "${HEADER} stops with ${flag}, but not at its "
            "#error:\n${output}")
  endif()
endforeach()
