#!/usr/bin/env bash
# The documents test (documents_test.sh) passes a small README and manual
# page made from what the built program writes, and fails each fault below,
# planted alone in a copy of them, with the message that names that fault
# first and one failed check in all.
# Usage: documents_checker_test.sh PROGRAM VERSION
set -euo pipefail
program=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The run that types 0 as the initial balance and ends there: the question,
# the menu and the goodbye; its choices, "NUMBER NAME" a line, and their
# numbers from the smallest.
"$program" <<<0 >"$work/dialogue"
choices=$(sed -n 's/^ *\([^ (]*\)(\([0-9]*\))$/\2 \1/p' "$work/dialogue")
numbers=$(cut -d ' ' -f 1 <<<"$choices" | sort -n)

mkdir "$work/fixtures"
{
  printf '| choice | what it does |\n|---|---|\n'
  while read -r number name; do printf '| %s | %s |\n' "$number" "$name"; done \
    <<<"$choices"
  printf '\n'
  sed '1a > 0' "$work/dialogue" | sed 's/^/    /'
} >"$work/fixtures/README.md"
{
  printf '.TH CONTO 1 2026-12-15 "conto %s" "User Commands"\n' "$version"
  printf '.SH NAME\nconto \\- a bank account\n.SH DESCRIPTION\n'
  while read -r number name; do
    printf '.TP 4\n.B %s\n%s: a choice.\n' "$number" "$name"
  done <<<"$choices"
  printf '.PP\nA choice outside %s to %s is refused.\n' "${numbers%%$'\n'*}" \
    "${numbers##*$'\n'}"
  printf '.SH EXAMPLE\n.EX\n$ echo 0 | conto\n'
  cat "$work/dialogue"
  printf '.EE\n'
} >"$work/fixtures/conto.1"

failures=0
readme=$work/fault/README.md
page=$work/fault/conto.1
# judge FAULT DOCUMENT SED SAID: the documents test, given the fixtures with
# the sed script applied to DOCUMENT (README.md or conto.1), fails with a
# first line that starts with SAID and a last that counts one failed check;
# with SAID empty, it passes.
judge() {
  local fault=$1 document=$2 script=$3 said=$4 status=0
  rm -rf "$work/fault"
  cp -r "$work/fixtures" "$work/fault"
  sed -i "$script" "$work/fault/$document"
  bash "$(dirname "$0")/../documents_test.sh" "$program" "$version" "$readme" \
    "$page" >"$work/said" 2>&1 || status=$?
  if [ -z "$said" ] && [ "$status" -eq 0 ]; then return; fi
  if [ -n "$said" ] && [ "$status" -eq 1 ] &&
    [[ $(head -n 1 "$work/said") == "$said"* ]] &&
    [ "$(tail -n 1 "$work/said")" = "1 checks of the documents failed" ]; then
    return
  fi
  echo "documents_test.sh ends with status $status on $fault, saying:"
  cat "$work/said"
  failures=$((failures + 1))
}
judge "the fixtures" README.md '' ''
judge "a README whose table lists 4 before 3" README.md \
  '/^| 3 |/{h;d};/^| 4 |/G' "$readme: the table of choices is ["
judge "a page naming choice 2 prelievo" conto.1 \
  '/^\.B 2$/{n;s/^[^:]*/prelievo/}' "$page: the list of choices is ["
judge "a page of version 0.9.0" conto.1 \
  '/^\.TH/s/"conto [^"]*"/"conto 0.9.0"/' \
  "$page: the footer's name and version is [ conto 0.9.0 ]"
judge "a page that gives its range again in Italian, ending past the menu" \
  conto.1 '/outside/{p;s/.*outside \(.*\) to \(.*\) is.*/Fuori da \1 a \20./}' \
  "$page: the range of choices is ["
judge "a README session with a line the program does not write" README.md \
  '/^    > /{n;s/$/x/}' \
  "$readme: the program writes other bytes than its session readme-1 shows"

[ "$failures" -eq 0 ] || exit 1
echo "the documents test passes the fixtures and fails each fault planted alone"
