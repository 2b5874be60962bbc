# CMakePresets.json names the targets of cmake/toolchains/ again, as presets
# cannot be made from the files: for each TRIPLET.cmake there, and for no
# other, a configure, build, test and workflow preset cross-TRIPLET. The
# configure preset inherits the hidden preset cross and sets
# CONTO_CROSS_TARGET to TRIPLET, which names its toolchain file and folder;
# the others run it.
# Usage: cmake -DSOURCE_DIR=DIR -P cross_presets_test.cmake

file(READ ${SOURCE_DIR}/CMakePresets.json presets)
file(GLOB files RELATIVE ${SOURCE_DIR}/cmake/toolchains
     ${SOURCE_DIR}/cmake/toolchains/*)
set(expected "")
foreach(file IN LISTS files)
  string(REGEX REPLACE "\\.cmake$" "" triplet "${file}")
  list(APPEND expected "cross-${triplet}")
endforeach()
list(SORT expected)

set(failures 0)
# fail MESSAGE: counts a failure and says what it was.
macro(fail message)
  message("${message}")
  math(EXPR failures "${failures} + 1")
endmacro()

# get VARIABLE KEY...: the value at KEY... of the preset being read, or
# NOTFOUND.
macro(get variable)
  string(JSON ${variable} ERROR_VARIABLE error GET "${presets}" ${kind}
         ${index} ${ARGN})
endmacro()

foreach(kind configurePresets buildPresets testPresets workflowPresets)
  string(JSON count LENGTH "${presets}" ${kind})
  math(EXPR last "${count} - 1")
  set(found "")
  foreach(index RANGE ${last})
    get(name name)
    if(NOT name MATCHES "^cross-(.*)$")
      continue()
    endif()
    set(triplet ${CMAKE_MATCH_1})
    list(APPEND found ${name})
    if(kind STREQUAL configurePresets)
      get(parent inherits)
      get(target environment CONTO_CROSS_TARGET)
      if(NOT parent STREQUAL cross OR NOT target STREQUAL triplet)
        fail("${name}: inherits ${parent}, CONTO_CROSS_TARGET ${target}")
      endif()
    elseif(kind STREQUAL workflowPresets)
      foreach(step 0 1 2)
        get(type steps ${step} type)
        get(step_name steps ${step} name)
        if(NOT step_name STREQUAL name)
          fail("workflow ${name}: its ${type} step is ${step_name}")
        endif()
      endforeach()
    else()
      get(configure configurePreset)
      if(NOT configure STREQUAL name)
        fail("${kind} ${name}: configures ${configure}")
      endif()
    endif()
  endforeach()
  list(SORT found)
  if(NOT found STREQUAL expected)
    fail("${kind}: ${found}\n  cmake/toolchains/: ${expected}")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures} of the cross presets do not match "
          "cmake/toolchains/")
endif()
