# shellcheck shell=bash
# Sourced by whatever checks an installed or released program (the install
# test, debian/tests, package and release checks): check_installed runs an
# installed conto through a few sessions, comparing every byte it writes and
# its exit status, and renders its installed manual pages; check_sessions
# runs the sessions alone, through any command that starts the program.
# Needs $work, a scratch directory, and cmake ($CMAKE, or on PATH), which
# reads the expected texts from the tests' copy.

# text NAME...: the tests' texts of those names, each of their lines ended by
# a newline, or the first choice past the menu (kPrimaSceltaLibera); fails for
# a name the copy lacks.
text() {
  local name
  for name; do
    "${CMAKE:-cmake}" -DNAME="$name" \
      -P "$(dirname "${BASH_SOURCE[0]}")/../cmake/dialogue_texts.cmake" || return
  done
}

# fill NAME NUMBER...: the text NAME with each %s replaced by the next of the
# numbers; fails as text does.
fill() {
  local filled number
  filled=$(text "$1") || return
  shift
  for number; do filled=${filled/\%s/"$number"}; done
  printf '%s\n' "$filled"
}

# session NAME INPUT STATUS [ERROR]: a session, kept in $work/sessions/NAME.*:
# its input, and the exit status and standard error expected; the caller
# writes the standard output expected to $expected. An INPUT of / stands for
# a directory.
: "${work:?a scratch folder, which the caller names}"
mkdir -p "$work/sessions"
sessions=()
session() {
  local file=$work/sessions/$1
  sessions+=("$1")
  if [ "$2" = / ]; then mkdir -p "$file.in"; else printf '%s' "$2" >"$file.in"; fi
  echo "$3" >"$file.status"
  printf '%s' "${4-}" >"$file.err"
  expected=$file.out
}

session withdrawal $'500\n2\n250\n6\n' 0
{
  text kDomandaSaldoIniziale kRigheDelMenu kDomandaPrelievo
  printf 240
  text kRigheDelMenu kCongedo
} >"$expected"
# The end of the input says goodbye, as the exit choice does.
session deposit_counts_balance $'100\n1\n50\n3\n4\n' 0
{
  text kDomandaSaldoIniziale kRigheDelMenu kDomandaVersamento
  fill kVersato 150 50
  text kRigheDelMenu
  fill kConteggio 1 0
  text kRigheDelMenu
  fill kSaldoAttuale 150
  text kRigheDelMenu kCongedo
} >"$expected"
session refusals "abc
-4.5
$(text kPrimaSceltaLibera)
5
2
0
6
" 0
{
  text kDomandaSaldoIniziale kRifiutoDelMenu kDomandaSaldoIniziale \
    kRigheDelMenu kRifiutoDelMenu kRigheDelMenu
  fill kAzzerramento 0 -4.5
  text kRigheDelMenu kDomandaPrelievo kRifiutoDelConto kRigheDelMenu kCongedo
} >"$expected"
session input_a_directory / 1 "$(fill kLetturaImpossibile 'Is a directory')
"
text kDomandaSaldoIniziale >"$expected"

# check_sessions [--crlf] [--directory-error REASON] COMMAND...: COMMAND (the
# program, or an emulator and the program) answers each session with exactly
# the bytes and the status expected. --crlf: a Windows program, which ends
# its lines with CRLF, and reads no directory. --directory-error: a runtime
# that gives REASON for the failed read of a directory.
check_sessions() {
  local crlf=false directory_error='' name file status
  if [ "$1" = --crlf ]; then crlf=true; shift; fi
  if [ "$1" = --directory-error ]; then directory_error=$2; shift 2; fi
  for name in "${sessions[@]}"; do
    file=$work/sessions/$name
    if $crlf; then
      [ -f "$file.in" ] || continue
      sed 's/$/\r/' "$file.out" >"$file.expected"
    else
      cp "$file.out" "$file.expected"
    fi
    if [ -d "$file.in" ] && [ -n "$directory_error" ]; then
      fill kLetturaImpossibile "$directory_error" >"$file.expected-err"
    else
      cp "$file.err" "$file.expected-err"
    fi
    status=0
    "$@" <"$file.in" >"$file.actual" 2>"$file.actual-err" || status=$?
    cmp "$file.expected" "$file.actual" ||
      { echo "$name: $* wrote other bytes than $file.expected"; return 1; }
    cmp "$file.expected-err" "$file.actual-err" ||
      { echo "$name: $* wrote other errors than $file.expected-err"; return 1; }
    [ "$status" -eq "$(cat "$file.status")" ] ||
      { echo "$name: $* exited with $status"; return 1; }
  done
}

# The manual pages as man-db finds them: a locale, the folder under
# share/man that its page must come from, and that page's first heading and
# name line.
manual_pages='C man1 NAME a bank account at the terminal
it it/man1 NOME un conto bancario al terminale'

# check_installed ROOT [COMMAND...]: ROOT/bin/conto, started through COMMAND
# if given (an emulator), answers every session exactly, and `man conto`
# finds the English page, or the Italian one under an Italian locale, each
# rendering without a warning, in plain ASCII.
check_installed() {
  local root=$1 locale folder heading name page
  shift
  check_sessions "$@" "$root/bin/conto"

  while read -r locale folder heading name; do
    page=$(MANPATH=$root/share/man man -w -L "$locale" conto)
    [[ $page == "$root/share/man/$folder/conto.1"* ]] ||
      { echo "man -L $locale finds $page, not the page in $folder"; return 1; }
    LANG=C.UTF-8 MANWIDTH=80 man --warnings -L "$locale" -l "$page" \
      >"$work/page" 2>"$work/warnings"
    if [ -s "$work/warnings" ]; then
      echo "$page renders with warnings:"
      cat "$work/warnings"
      return 1
    fi
    grep -q "^$heading\$" "$work/page" ||
      { echo "$page has no $heading section"; return 1; }
    grep -q "^ *conto - $name" "$work/page" ||
      { echo "$page does not name conto as: $name"; return 1; }
    # Plain ASCII even on a UTF-8 terminal: no typographic quotes or dashes.
    ! LC_ALL=C grep -n '[^[:print:][:space:]]' "$work/page" ||
      { echo "$page does not render in plain ASCII"; return 1; }
  done <<<"$manual_pages"
}
