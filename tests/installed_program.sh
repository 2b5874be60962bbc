# Sourced by the tests that install the program: check_installed runs an
# installed conto through a short session and renders its installed manual.
# Needs $work, a scratch directory.

menu='scegli una delle seguenti opzioni:
*************************************
 versamento(1)
 prelevare(2)
 numerazione(3)
 visualizzazione(4)
 azzerramento(5)
 esci(6)
'
printf '%s' " Qual e' il valore iniziale del tuo saldo? 
${menu}quanto importo vuoi prelevare dal saldo? 
240${menu}grazie per aver scelto noi!!!
" >"$work/expected"

# check_installed ROOT PAGE: ROOT/bin/conto answers a withdrawal exactly, and
# ROOT/share/man/man1/PAGE renders without a warning, in plain ASCII.
check_installed() {
  local root=$1 page=$2 status=0
  printf '500\n2\n250\n6\n' | "$root/bin/conto" >"$work/actual" || status=$?
  cmp "$work/expected" "$work/actual"
  [ "$status" -eq 0 ] || { echo "$root/bin/conto exited with $status"; return 1; }

  LANG=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/share/man/man1/$page" \
    >"$work/page" 2>"$work/warnings"
  if [ -s "$work/warnings" ]; then
    echo "the manual renders with warnings:"
    cat "$work/warnings"
    return 1
  fi
  grep -q '^NOME' "$work/page"
  grep -q '^ *conto - un conto bancario' "$work/page"
  # Plain ASCII even on a UTF-8 terminal: no typographic quotes or dashes.
  if LC_ALL=C grep -n '[^[:print:][:space:]]' "$work/page"; then
    echo "the rendered manual is not plain ASCII"
    return 1
  fi
}
