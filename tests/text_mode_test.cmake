# The built Windows program in its C runtime's text mode, as Windows console
# programs run: a few sessions where CRLF and LF both end a line, every line
# is written with CRLF, and Ctrl-Z ends the input; and a failed write, which
# gives status 1 and one line on standard error.
# Usage: cmake -DPROGRAM=conto.exe [-DEMULATOR=wine64] -P text_mode_test.cmake

string(ASCII 13 cr)
string(ASCII 26 ctrl_z)
set(work ${CMAKE_CURRENT_BINARY_DIR}/text_mode_test)
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/dialogue_texts.cmake)
read_dialogue_texts()
string(REPLACE "%s" 100 kSaldoAttuale "${kSaldoAttuale}")
string(REPLACE "%s" "No space left on device" kScritturaImpossibile
       "${kScritturaImpossibile}")

set(failures 0)

# run NAME INPUT [OUTPUT_FILE]: runs the program on INPUT, writing to
# OUTPUT_FILE or to ${work}/NAME.out; sets status, and output and error as
# hexadecimal bytes, since CMake turns CRLF into LF wherever it reads text.
function(run name input)
  set(output_file ${work}/${name}.out)
  if(ARGC GREATER 2)
    set(output_file ${ARGV2})
  endif()
  file(WRITE ${work}/${name}.in "${input}")
  execute_process(COMMAND ${EMULATOR} ${PROGRAM}
    INPUT_FILE ${work}/${name}.in OUTPUT_FILE ${output_file}
    ERROR_FILE ${work}/${name}.err RESULT_VARIABLE status)
  set(output "")
  if(NOT ARGC GREATER 2)
    file(READ ${output_file} output HEX)
  endif()
  file(READ ${work}/${name}.err error HEX)
  set(status "${status}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
  set(error "${error}" PARENT_SCOPE)
endfunction()

# expect NAME WHAT ACTUAL EXPECTED: counts and shows a mismatch.
function(expect name what actual expected)
  if(NOT actual STREQUAL expected)
    message("${name}: ${what} is\n  ${actual}\nnot\n  ${expected}\n"
            "(the run's files: ${work}/${name}.*)")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

# expect_text NAME WHAT ACTUAL_HEX TEXT: as expect, for the bytes of TEXT
# with its LF line ends written as CRLF.
function(expect_text name what actual text)
  string(REPLACE "\n" "${cr}\n" text "${text}")
  string(HEX "${text}" expected)
  expect(${name} "${what} (hexadecimal)" "${actual}" "${expected}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# session NAME INPUT EXPECTED: a run that ends normally and writes EXPECTED.
function(session name input expected)
  run(${name} "${input}")
  expect(${name} "the status" "${status}" 0)
  expect_text(${name} "standard output" "${output}" "${expected}")
  expect(${name} "standard error" "${error}" "")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

string(CONCAT balance_then_exit "${kDomandaSaldoIniziale}" "${kRigheDelMenu}"
       "${kSaldoAttuale}" "${kRigheDelMenu}" "${kCongedo}")
string(CONCAT refused_then_exit "${kDomandaSaldoIniziale}" "${kRifiutoDelMenu}"
       "${kDomandaSaldoIniziale}" "${kRigheDelMenu}" "${kCongedo}")
session(crlf_line_ends "100${cr}\n4${cr}\n6${cr}\n" "${balance_then_exit}")
session(lf_line_ends "100\n4\n6\n" "${balance_then_exit}")
session(refused_line_dropped_up_to_its_crlf "abc 5${cr}\n100${cr}\n6${cr}\n"
        "${refused_then_exit}")
session(ctrl_z_ends_the_input "100${cr}\n${ctrl_z}4${cr}\n6${cr}\n"
        "${kDomandaSaldoIniziale}${kRigheDelMenu}${kCongedo}")

# A full disk, where the machine running the program has one to offer (Linux,
# under wine).
if(EXISTS /dev/full)
  run(output_full "100\n6\n" /dev/full)
  expect(output_full "the status" "${status}" 1)
  expect_text(output_full "standard error" "${error}"
              "${kScritturaImpossibile}")
endif()

if(failures)
  message(FATAL_ERROR "text mode: ${failures} checks failed")
endif()
