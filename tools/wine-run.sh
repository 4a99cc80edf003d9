#!/bin/sh
# Runs a Windows program of a build under Wine: "wine-run.sh 32 prog.exe ..."
# in the 32-bit prefix build/win32/wine, "wine-run.sh 64 ..." in the 64-bit
# prefix build/win64/wine. ORBA_WINEPREFIX overrides the prefix.
here=$(cd "$(dirname "$0")/.." && pwd)
bits=$1
shift
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="

if [ "$bits" = 64 ]; then
  export WINEPREFIX="${ORBA_WINEPREFIX:-$here/build/win64/wine}"
  export WINEARCH=win64
  loader=/usr/lib/wine/wine64
else
  export WINEPREFIX="${ORBA_WINEPREFIX:-$here/build/win32/wine}"
  export WINEARCH=win32
  loader=wine
fi

# The first program of a Wine session starts the session's own processes
# (server, services, desktop); they inherit its output and hold it open until
# the session ends, so CTest would count the whole session to that one test
# and could time it out. A program whose output is not a terminal therefore
# writes into a file of its own, shown when it ends.
run() {
  [ -t 1 ] && { "$@"; return; }
  out=$(mktemp "${TMPDIR:-/tmp}/orba-wine.XXXXXX") || { "$@"; return; }
  "$@" >"$out" 2>&1
  rc=$?
  cat "$out"
  rm -f "$out"
  return $rc
}

# A window test of a build made with ORBA_OWN_DESKS (ORBA_OWN_DESK=1 in its
# environment) runs at a desk of its own while it runs: a virtual display
# and a copy of the prefix, so a Wine server, desktop and active window that
# no other test shares. Window tests side by side then neither cover each
# other's windows nor take each other's activation. The desks stay set up
# for the next test (a new Wine session costs seconds) until
# "wine-run.sh end-desks" (tools/test.sh) takes them down.
desks="$WINEPREFIX-desks"

# The desk's X server, started once: it picks a free display and writes its
# number once it takes connections; the screen as xvfb-run makes it.
desk_display() {
  d=$1
  if [ -s "$d/xvfb.pid" ] && kill -0 "$(cat "$d/xvfb.pid")" 2>/dev/null && [ -s "$d/display" ]; then
    return 0
  fi
  # A server of the prefix's session still drawing on a display gone.
  WINEPREFIX="$d/prefix" wineserver -k >/dev/null 2>&1
  rm -f "$d/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$d/display" </dev/null >/dev/null 2>&1 9>&- &
  echo $! >"$d/xvfb.pid"
  while [ ! -s "$d/display" ]; do
    kill -0 "$(cat "$d/xvfb.pid")" 2>/dev/null || return 1
    sleep 0.05
  done
  # The session stays between the tests at the desk.
  WINEPREFIX="$d/prefix" wineserver -p </dev/null >/dev/null 2>&1 9>&-
}

# The desk's prefix: the libraries and programs, only read, linked (the
# prefix holds most of a gigabyte); its own files at the top (the registry,
# which the server writes back) copied.
desk_prefix() {
  d=$1
  [ -f "$d/prefix/system.reg" ] && return 0
  rm -rf "$d/prefix"
  cp -al "$WINEPREFIX" "$d/prefix.new" || return 1
  for f in "$WINEPREFIX"/* "$WINEPREFIX"/.[!.]*; do
    [ -f "$f" ] || continue
    rm -f "$d/prefix.new/${f##*/}" && cp -p "$f" "$d/prefix.new/" || return 1
  done
  mv "$d/prefix.new" "$d/prefix"
}

# Takes the first free desk (lock on descriptor 9, held until this script
# ends) and sets DISPLAY and WINEPREFIX to it.
take_desk() {
  command -v Xvfb >/dev/null && command -v flock >/dev/null || return 1
  k=0
  while :; do
    mkdir -p "$desks/$k" || return 1
    exec 9>"$desks/$k/lock"
    flock -n 9 && break
    exec 9>&-
    k=$((k + 1))
  done
  desk_prefix "$desks/$k" && desk_display "$desks/$k" || return 1
  export DISPLAY=":$(cat "$desks/$k/display")"
  export WINEPREFIX="$desks/$k/prefix"
}

# Every desk's session and X server ended and the desks removed.
end_desks() {
  for d in "$desks"/*/; do
    [ -d "$d" ] || continue
    WINEPREFIX="$d/prefix" wineserver -k >/dev/null 2>&1
    [ -s "$d/xvfb.pid" ] && kill "$(cat "$d/xvfb.pid")" 2>/dev/null
  done
  rm -rf "$desks"
}

if [ "${1:-}" = end-desks ]; then
  end_desks
  exit 0
fi
if [ "${ORBA_OWN_DESK:-}" = 1 ]; then
  if ! take_desk; then
    echo "wine-run.sh: no desk of its own for $1" >&2
    exit 1
  fi
  run "$loader" "$@" 9>&-
  exit
fi
run "$loader" "$@"
