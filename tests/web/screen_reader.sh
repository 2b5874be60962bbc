#!/usr/bin/env bash
# Orca reads the page in firefox-esr while a session is typed
# (screen_reader.mjs). Orca, speech-dispatcher and the sound get a home of
# their own, and the run a D-Bus session of its own. Orca refuses to start
# where this user runs another Orca, anywhere on the machine, so runs wait
# for each other, on a lock in /tmp whatever TMPDIR says, and then for any
# other Orca of this user to end. The work folder stays where the check
# fails, with Orca's log.
# Usage: tests/web/screen_reader.sh PAGE_DIR NATIVE_PROGRAM
set -euo pipefail
here=$(dirname "$0")
lock=/tmp/conto-screen-reader-$(id -u).lock
exec {held}>>"$lock"
flock --wait 900 "$held" || {
  echo "screen reader: $lock has been held for 15 minutes by another run"
  exit 1
}
since=$SECONDS
while others=$(pgrep -u "$(id -u)" -x orca); do
  if ((SECONDS - since >= 300)); then
    echo "screen reader: another Orca of this user (pid ${others//$'\n'/ })" \
      "has run for 5 minutes, and Orca runs once a user"
    exit 1
  fi
  sleep 1
done

work=$(mktemp -d "${TMPDIR:-/tmp}/conto-screen-reader-XXXXXX")
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share \
  XDG_CACHE_HOME=$HOME/.cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_DATA_HOME/orca"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# speech-dispatcher, which Orca starts, speaks through its dummy module,
# which plays a recording: here, on ALSA's null device, where the machine
# has no sound.
echo 'pcm.!default { type null }' >"$HOME/.asoundrc"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'EOF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
EOF
# Orca writes its debug log in blocks; line by line, what it has spoken is
# there to read at once.
cat >"$XDG_DATA_HOME/orca/orca-customizations.py" <<'EOF'
import orca.debug
orca.debug.debugFile = open(orca.debug.debugFile.name, 'a', buffering=1)
EOF

# Ends the speech-dispatcher that Orca started, by its pid file.
stop_speech() {
  local pid
  if pid=$(cat "$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid" \
    2>/dev/null); then
    kill "$pid" 2>/dev/null || true
  fi
}
trap stop_speech EXIT

# The session bus's own words go to its log, the check's to stderr.
dbus-run-session -- bash -c 'exec node "$@" 2>&3' - \
  "$here/screen_reader.mjs" "$1" "$2" "$work" 3>&2 2>"$work/dbus.log"
rm -rf "$work"
