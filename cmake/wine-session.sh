#!/bin/sh
# Keeps one persistent, warmed-up wineserver for the prefix in $WINEPREFIX.
#   wine-session.sh start   create the prefix if needed and make sure the server runs
#   wine-session.sh stop    stop the server and every Wine process of the prefix
# Without a persistent server every Wine start costs seconds; a fresh server that was not
# warmed up with detached standard streams makes ctest's test discovery hang.
set -u
: "${WINEPREFIX:?WINEPREFIX must name the private prefix}"
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree=;mshtml="
WINE=/usr/lib/wine/wine64
SERVER=/usr/lib/wine/wineserver
pidfile="$WINEPREFIX.server-pid"

server_alive() {
  [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null
}

case "${1:-}" in
  start)
    mkdir -p "$(dirname "$WINEPREFIX")"
    exec 9>"$WINEPREFIX.lock"
    flock 9
    server_alive && exit 0
    if [ ! -f "$WINEPREFIX/.hollin-ready" ]; then
      echo "wine-session: creating the Wine prefix $WINEPREFIX" >&2
      rm -rf "$WINEPREFIX"
      "$WINE" wineboot -i </dev/null >/dev/null 2>&1 9>&-
      "$SERVER" -w 9>&-
      touch "$WINEPREFIX/.hollin-ready"
    fi
    # Any server still alive here is a transient one; let it finish before ours starts.
    "$SERVER" -w 9>&-
    "$SERVER" -f -p </dev/null >/dev/null 2>&1 9>&- &
    echo $! >"$pidfile"
    "$WINE" wineboot </dev/null >/dev/null 2>&1 9>&-
    ;;
  stop)
    if [ -d "$WINEPREFIX" ]; then
      "$SERVER" -k 2>/dev/null
      "$SERVER" -w 2>/dev/null
    fi
    rm -f "$pidfile"
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
