# Sourced by the tests that install the program: check_installed runs an
# installed conto through a short session and renders its installed manual.
# Needs $work, a scratch directory.

# text NAME: the tests' text of that name from dialogue_texts.txt, each of
# its lines ended by a newline; fails for a name the file lacks.
texts=$(dirname "${BASH_SOURCE[0]}")/dialogue_texts.txt
text() {
  local found
  found=$(sed -n "s/^$1 \"\(.*\)\"\$/\1/p" "$texts")
  [ -n "$found" ] || { echo "$texts has no text $1" >&2; return 1; }
  printf '%s\n' "$found"
}
{
  text start
  text menu
  text withdraw
  printf 240
  text menu
  text goodbye
} >"$work/expected"

# The manual pages as man-db finds them: a locale, the folder under
# share/man that its page must come from, and that page's first heading and
# name line.
manual_pages='C man1 NAME a bank account at the terminal
it it/man1 NOME un conto bancario al terminale'

# check_installed ROOT: ROOT/bin/conto answers a withdrawal exactly, and
# `man conto` finds the English page, or the Italian one under an Italian
# locale, each rendering without a warning, in plain ASCII.
check_installed() {
  local root=$1 status=0 locale folder heading name page
  printf '500\n2\n250\n6\n' | "$root/bin/conto" >"$work/actual" || status=$?
  cmp "$work/expected" "$work/actual"
  [ "$status" -eq 0 ] || { echo "$root/bin/conto exited with $status"; return 1; }

  while read -r locale folder heading name; do
    page=$(MANPATH=$root/share/man man -w -L "$locale" conto)
    case $page in
      "$root/share/man/$folder/conto.1"*) ;;
      *) echo "man -L $locale finds $page, not the page in $folder"; return 1 ;;
    esac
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
    if LC_ALL=C grep -n '[^[:print:][:space:]]' "$work/page"; then
      echo "$page does not render in plain ASCII"
      return 1
    fi
  done <<<"$manual_pages"
}
