#!/usr/bin/env bash
# Runs each session that the README and the manual pages show through the
# built program: the program must write what the document shows, byte for
# byte, exit with status 0 and write nothing on standard error. The documents
# are what is checked, read as their readers read them; nothing in them is
# made from the tests' own texts.
#
# The README: a session is an indented code block with typed lines. A line
# "> TEXT" is TEXT typed, then Enter, and not part of the output. A line
# "..." stands for the rest of the menu as shown in full above: the lines
# that, the first time, followed the line that the line before "..." ends
# with, up to the next typed line.
#
# A manual page: rendered by man, as its reader sees it; a session is a line
# "$ COMMAND" among its examples and the lines under it, up to the first
# empty line, which COMMAND must write, run by bash with conto standing for
# the built program. A rendered page keeps no blank at the end of a line, so
# those the program writes there are not compared.
# Usage: documents_test.sh PROGRAM README MANUAL_PAGE...
set -euo pipefail
program=$1
readme=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The command of a manual page's session runs the built program as conto.
conto() { "$program" "$@"; }

# check DOCUMENT NAME STRIP: runs the program on $work/NAME.in, or runs the
# command in $work/NAME.command, and compares what it does with
# $work/NAME.expected; with STRIP true, blanks at the ends of the lines it
# writes are dropped first.
check() {
  local document=$1 name=$2 strip=$3 file=$work/$2 status=0
  if [ -f "$file.command" ]; then
    (eval "$(cat "$file.command")") </dev/null >"$file.out" 2>"$file.err" ||
      status=$?
  else
    "$program" <"$file.in" >"$file.out" 2>"$file.err" || status=$?
  fi
  if $strip; then sed -i 's/[[:blank:]]*$//' "$file.out"; fi
  if ! cmp -s "$file.expected" "$file.out"; then
    echo "$document: the program writes other bytes than its session $name" \
      "shows (< shown, > written):"
    diff "$file.expected" "$file.out" || true
    failures=$((failures + 1))
  fi
  if [ "$status" -ne 0 ] || [ -s "$file.err" ]; then
    echo "$document: session $name ends with status $status, and on" \
      "standard error: $(cat "$file.err")"
    failures=$((failures + 1))
  fi
}

# The README's current code block, a line each in shown (without the
# block's indent and, for a typed line, without its "> ") and in kinds: o
# for a line shown as output, t for a typed one.
shown=()
kinds=()
readme_sessions=0

# write_readme_session NAME: the block's input and output, in $work/NAME.in
# and $work/NAME.expected.
write_readme_session() {
  local file=$work/$1 i j found
  : >"$file.in"
  : >"$file.expected"
  for ((i = 0; i < ${#shown[@]}; i++)); do
    if [ "${kinds[i]}" = t ]; then
      printf '%s\n' "${shown[i]}" >>"$file.in"
    elif [ "${shown[i]}" != ... ]; then
      printf '%s\n' "${shown[i]}" >>"$file.expected"
    else
      # The first line shown that the line before ends with, then the lines
      # shown after it up to a typed line.
      found=-1
      if ((i > 0)) && [ "${kinds[i - 1]}" = o ]; then
        for ((j = 0; j < i - 1; j++)); do
          if [ "${kinds[j]}" = o ] && [ "${shown[j]}" != ... ] &&
            [[ ${shown[i - 1]} == *"${shown[j]}" ]]; then
            found=$j
            break
          fi
        done
      fi
      if ((found < 0)) || [ "${kinds[found + 1]}" != o ]; then
        echo "$readme: a ... in session $1 follows no line shown above" \
          "with lines after it"
        return 1
      fi
      for ((j = found + 1; j < i; j++)); do
        [ "${kinds[j]}" = o ] && [ "${shown[j]}" != ... ] || break
        printf '%s\n' "${shown[j]}" >>"$file.expected"
      done
    fi
  done
}

# end_of_block: checks the block just read, if it has typed lines.
end_of_block() {
  if [[ " ${kinds[*]} " == *" t "* ]]; then
    readme_sessions=$((readme_sessions + 1))
    if write_readme_session "readme-$readme_sessions"; then
      check "$readme" "readme-$readme_sessions" false
    else
      failures=$((failures + 1))
    fi
  fi
  shown=()
  kinds=()
}

while IFS= read -r line || [ -n "$line" ]; do
  if [[ $line == "    "* ]]; then
    line=${line#    }
    if [[ $line == "> "* ]]; then
      shown+=("${line#> }")
      kinds+=(t)
    else
      shown+=("$line")
      kinds+=(o)
    fi
  else
    end_of_block
  fi
done <"$readme"
end_of_block
if [ "$readme_sessions" -eq 0 ]; then
  echo "$readme shows no session"
  failures=$((failures + 1))
fi

# manual_sessions PAGE NUMBER: checks each session of the page as man renders it.
manual_sessions() {
  local page=$1 label=page-$2 sessions=0 line indent name= file
  LANG=C.UTF-8 MANWIDTH=200 man -l "$page" >"$work/$label.rendered"
  while IFS= read -r line || [ -n "$line" ]; do
    if [ -n "$name" ]; then
      if [ -n "$line" ] && [[ $line == "$indent"* ]]; then
        printf '%s\n' "${line#"$indent"}" >>"$file.expected"
        continue
      fi
      check "$page" "$name" true
      name=
    fi
    if [[ $line =~ ^(\ +)\$\ (.+)$ ]]; then
      sessions=$((sessions + 1))
      indent=${BASH_REMATCH[1]}
      name=$label-$sessions
      file=$work/$name
      printf '%s\n' "${BASH_REMATCH[2]}" >"$file.command"
      : >"$file.expected"
    fi
  done <"$work/$label.rendered"
  if [ -n "$name" ]; then check "$page" "$name" true; fi
  if [ "$sessions" -eq 0 ]; then
    echo "$page shows no session"
    failures=$((failures + 1))
  fi
}

pages=0
for page in "$@"; do
  pages=$((pages + 1))
  manual_sessions "$page" "$pages"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures checks of the documents' sessions failed"
  exit 1
fi
echo "every session shown in the README and the manual pages holds"
