# shellcheck shell=bash
# The one reader of targets.tsv, the cross targets and their facts (README.md
# tells them): the Makefile, the cross toolchain and .ci/ run it, the
# release's scripts source it. It reads the whole table at every call, and
# stops, naming the target and the fact, at a row of another width, an empty
# field, a value outside its column's range, a target named twice, or an
# unknown target or fact.
# Usage: targets.sh targets | fact TARGET FACT | facts TARGET |
#                   where FACT VALUE
#   every target; one fact, empty for -; every fact, "FACT<tab>VALUE" a
#   line; the targets whose FACT is VALUE.

targets_table=$(dirname "${BASH_SOURCE[0]}")/targets.tsv

# read_targets targets | fact TARGET FACT | facts TARGET | where FACT VALUE
read_targets() {
  awk -F '\t' -v mode="$1" -v first="${2-}" -v second="${3-}" \
    -v table="$targets_table" '
    function fail(what) {
      print table ": " what >"/dev/stderr"
      failed = 1
      exit 1
    }
    NR == 1 {
      header = "target system processor machine debian_arch rpm_arch " \
        "packages runner static_pie sysroot released verify"
      width = split(header, name, " ")
      for (i = 1; i <= width; i++) column[name[i]] = i
      gsub(/\t/, " ")
      if ($0 != header) fail("the header is not: " header)
      fact = mode == "fact" ? second : mode == "where" ? first : ""
      if (fact != "" && !(fact in column))
        fail((mode == "fact" ? "target " first ": " : "") "no fact " fact)
      next
    }
    {
      if ($1 in seen) fail("target " $1 " stands twice")
      seen[$1] = 1
      if (NF != width) fail("target " $1 ": " NF " facts, not " width)
      for (i = 1; i <= width; i++) {
        about = "target " $1 ": fact " name[i] " "
        if ($i == "") fail(about "is empty (- stands for none)")
        if ($i ~ /[;"\\]/) fail(about "holds a ; \" or \\")
        if ($i == "-" && name[i] !~ /^(debian_arch|rpm_arch)$/)
          fail(about "is -, and cannot be none")
        if (name[i] ~ /^(static_pie|sysroot|released|verify)$/ &&
            $i !~ /^(yes|no)$/) fail(about "is " $i ", not yes or no")
        if (name[i] == "system" && $i !~ /^(Linux|Windows)$/)
          fail(about "is " $i ", not Linux or Windows")
      }
      # Said only once the whole table has been read.
      if (mode == "targets" || (mode == "where" && $column[first] == second))
        said = said $1 "\n"
      if ($1 != first || mode !~ /^facts?$/) next
      found = 1
      for (i = 1; i <= width; i++) {
        value = $i == "-" ? "" : $i
        if (mode == "facts") said = said name[i] "\t" value "\n"
        else if (name[i] == second) said = value "\n"
      }
    }
    END {
      if (failed) exit 1
      if (NR < 2) fail("no target")
      if (mode ~ /^facts?$/ && !found) fail("no target " first)
      printf "%s", said
    }' "$targets_table"
}

# targets: every target, one a line.
targets() { read_targets targets; }

# target_fact TARGET FACT: the fact, empty for none.
target_fact() { read_targets fact "$1" "$2"; }

# each_target WINDOWS LINUX: for each target that the release ships, runs
# WINDOWS TARGET for a Windows one, LINUX TARGET ARCH for a Linux one, ARCH
# being its Debian architecture.
each_target() {
  local target
  for target in $(read_targets where released yes); do
    if [ "$(target_fact "$target" system)" = Windows ]; then
      "$1" "$target"
    else
      "$2" "$target" "$(target_fact "$target" debian_arch)"
    fi
  done
}

# windows_name TARGET VERSION: the name, without its extension, of a Windows
# target's zip and installer.
windows_name() {
  echo "conto-$2-windows-$(target_fact "$1" processor)"
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  case ${1-} in
    targets | fact | facts | where) read_targets "$@" ;;
    *)
      echo "usage: targets.sh targets | fact TARGET FACT | facts TARGET |" \
        "where FACT VALUE" >&2
      exit 2 ;;
  esac
fi
