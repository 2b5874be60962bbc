#!/usr/bin/env bash
# Runs each session that the README and the manual pages show through the
# built program, and checks every other copy of the menu that they hold
# against the menu the program writes. A session must show what the program
# writes, byte for byte, standard error after standard output, and end with
# status 1 where it shows the program's failure line ("conto: ..."), with 0
# elsewhere. The documents are what is checked, read as their readers read
# them; nothing in them is made from the tests' own texts.
#
# The README: a session is an indented code block with typed lines. A line
# "> TEXT" is TEXT typed, then Enter, and not part of the output. A line
# "..." stands for the rest of the menu as shown in full above: the lines
# that, the first time, followed the line that the line before "..." ends
# with, up to the next typed line. Its table of choices, the rows that begin
# with a number, numbers the menu's choices in their order.
#
# A manual page, as built (with its version filled in), rendered by man as
# its reader sees it: a session is a line "$ COMMAND" and the lines under it,
# up to the first empty line or the next "$ ", which COMMAND must write, run
# by bash with conto standing for the built program. A rendered page keeps no
# blank at the end of a line, so those the program writes there are not
# compared. Its footer names conto and the project's version; its list of
# choices, the items "NUMBER   NAME", is the menu's, number and name; and
# wherever it gives the choices' range ("outside 1 to 6", "fuori da 1 a 6",
# capitalised or not), that is the menu's first and last number.
#
# --directory-error: the program runs where the read of a directory fails
# for REASON, which a failure line shown for a directory then gives.
# Usage: documents_test.sh [--directory-error REASON] PROGRAM VERSION README
#        MANUAL_PAGE...
set -euo pipefail
directory_error=
if [ "$1" = --directory-error ]; then directory_error=$2; shift 2; fi
program=$1
version=$2
readme=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The command of a manual page's session runs the built program as conto.
conto() { "$program" "$@"; }

# check DOCUMENT NAME STRIP: runs the program on $work/NAME.in, or runs the
# command in $work/NAME.command, and compares what it writes with
# $work/NAME.expected; with STRIP true, blanks at the ends of the lines it
# writes are dropped first.
check() {
  local document=$1 name=$2 strip=$3 file=$work/$2 status=0 expected_status=0
  if [ -f "$file.command" ]; then
    (eval "$(cat "$file.command")") </dev/null >"$file.out" 2>"$file.err" ||
      status=$?
  else
    "$program" <"$file.in" >"$file.out" 2>"$file.err" || status=$?
  fi
  cat "$file.err" >>"$file.out"
  if $strip; then sed -i 's/[[:blank:]]*$//' "$file.out"; fi
  if [ -n "$directory_error" ]; then
    sed -i "s|^\(conto: .*\): Is a directory\$|\1: $directory_error|" \
      "$file.expected"
  fi
  if ! cmp -s "$file.expected" "$file.out"; then
    echo "$document: the program writes other bytes than its session $name" \
      "shows (< shown, > written):"
    diff "$file.expected" "$file.out" || true
    failures=$((failures + 1))
  fi
  if grep -q '^conto: ' "$file.expected"; then expected_status=1; fi
  if [ "$status" -ne "$expected_status" ]; then
    echo "$document: session $name ends with status $status, not" \
      "$expected_status"
    failures=$((failures + 1))
  fi
}

# same DOCUMENT WHAT SHOWN EXPECTED: the document shows what is expected.
same() {
  if [ "$3" != "$4" ]; then
    echo "$1: $2 is [ ${3//$'\n'/ } ], where the program has [ ${4//$'\n'/ } ]"
    failures=$((failures + 1))
  fi
}

# The menu as the program writes it, between its first question and its
# goodbye at the end of the input; its choices, "NUMBER NAME" a line, from
# the lines that end with a number in parentheses; their numbers, and the
# first and last of those.
"$program" <<<0 | sed '1d;$d' >"$work/menu"
choices=$(sed -n 's/^ *\([^ (]*\)(\([0-9]*\))$/\2 \1/p' "$work/menu")
[ -n "$choices" ] || { echo "$program writes no menu of choices"; exit 1; }
numbers=$(cut -d ' ' -f 1 <<<"$choices")
range="$(sort -n <<<"$numbers" | head -n 1) $(sort -n <<<"$numbers" | tail -n 1)"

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
        if [ "${kinds[j]}" != o ] || [ "${shown[j]}" = ... ]; then break; fi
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
same "$readme" "the table of choices" \
  "$(sed -n 's/^| \([0-9][0-9]*\) |.*/\1/p' "$readme")" "$numbers"

# check_page PAGE NUMBER: checks the page as man renders it: each session,
# the version, the list of choices and their range. A fault in a page that
# the build made from man/PATH.in is named by that source, which is what to
# edit.
check_page() {
  local page=$1 label=page-$2 sessions=0 line indent name='' file rendered
  local source=$1
  [[ $1 != */man/* ]] || source=man/${1##*/man/}.in
  rendered=$work/$label.rendered
  LANG=C.UTF-8 MANWIDTH=1000 man -l "$page" >"$rendered"
  while IFS= read -r line || [ -n "$line" ]; do
    if [ -n "$name" ]; then
      if [ -n "$line" ] && [[ $line == "$indent"* ]] &&
        [[ ! $line =~ ^\ +\$\  ]]; then
        printf '%s\n' "${line#"$indent"}" >>"$file.expected"
        continue
      fi
      check "$source" "$name" true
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
  done <"$rendered"
  if [ -n "$name" ]; then check "$source" "$name" true; fi
  if [ "$sessions" -eq 0 ]; then
    echo "$source shows no session"
    failures=$((failures + 1))
  fi

  same "$source" "the footer's name and version" \
    "$(tail -n 1 "$rendered" | awk '{ print $1, $2 }')" "conto $version"
  same "$source" "the list of choices" \
    "$(sed -n -E 's/^ {7}([0-9]+) {3}([^ :]+)[ :].*/\1 \2/p' "$rendered")" \
    "$choices"
  same "$source" "the range of choices" \
    "$(grep -o -i -E '(outside|fuori da) [0-9]+ (to|a) [0-9]+' "$rendered" |
      awk '{ print $(NF - 2), $NF }' | sort -u)" "$range"
}

pages=0
for page in "$@"; do
  pages=$((pages + 1))
  check_page "$page" "$pages"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures checks of the documents failed"
  exit 1
fi
echo "every session and copy of the menu in the README and the manual pages holds"
