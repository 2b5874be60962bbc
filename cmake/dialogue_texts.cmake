# The one reader of tests/dialogue_texts.txt, the tests' own copy of the
# program's texts (its head tells its form), for the C++ tests, the CMake
# scripts and the shell scripts alike.
#
# Included, read_dialogue_texts() sets in the caller's scope a variable for
# each name of the file, its text with every line ended by a newline;
# DIALOGUE_TEXT_NAMES, the names in the file's order; and kPrimaSceltaLibera,
# the first choice past the menu, one more than the largest number in
# parentheses that ends a line of kRigheDelMenu, for a test to type as a
# wrong choice.
#
# Run as a script, it writes one of them to standard output:
#   cmake -DNAME=kCongedo -P dialogue_texts.cmake

cmake_policy(VERSION 3.25)
set(DIALOGUE_TEXTS_FILE ${CMAKE_CURRENT_LIST_DIR}/../tests/dialogue_texts.txt)

function(read_dialogue_texts)
  file(STRINGS ${DIALOGUE_TEXTS_FILE} lines REGEX "^[^#]")
  set(names "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^(k[A-Za-z0-9]+) \"(.*)\"$")
      message(FATAL_ERROR "${DIALOGUE_TEXTS_FILE}: not a name and a text in "
              "double quotes: ${line}")
    endif()
    set(name ${CMAKE_MATCH_1})
    if(NOT name IN_LIST names)
      list(APPEND names ${name})
      set(${name} "")
    endif()
    string(APPEND ${name} "${CMAKE_MATCH_2}\n")
  endforeach()

  string(REGEX MATCHALL "\\(([0-9]+)\\)\n" numbers "${kRigheDelMenu}")
  set(largest 0)
  foreach(number IN LISTS numbers)
    string(REGEX REPLACE "[()\n]" "" number "${number}")
    if(number GREATER largest)
      set(largest ${number})
    endif()
  endforeach()
  if(largest EQUAL 0)
    message(FATAL_ERROR "${DIALOGUE_TEXTS_FILE}: the menu numbers no choice")
  endif()
  math(EXPR first_free "${largest} + 1")

  foreach(name IN LISTS names)
    set(${name} "${${name}}" PARENT_SCOPE)
  endforeach()
  set(DIALOGUE_TEXT_NAMES "${names}" PARENT_SCOPE)
  set(kPrimaSceltaLibera ${first_free} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  read_dialogue_texts()
  if(NOT NAME IN_LIST DIALOGUE_TEXT_NAMES AND
     NOT NAME STREQUAL "kPrimaSceltaLibera")
    message(FATAL_ERROR "${DIALOGUE_TEXTS_FILE} has no text ${NAME}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${${NAME}}")
endif()
