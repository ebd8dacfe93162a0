#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb), so that tests running side
# by side never share a screen, a keyboard focus or a clipboard, and none
# sees the windows another left behind. The server takes the first free
# display number itself (-displayfd) and goes with the command.
# Usage: XServer.sh [--screen WxHxD] [--dpi N] COMMAND [ARGUMENTS...]
set -euo pipefail

screen=1280x1024x24
dpi=()
while [ $# -gt 0 ]; do
    case "$1" in
        --screen) screen=$2; shift 2 ;;
        --dpi) dpi=(-dpi "$2"); shift 2 ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--screen WxHxD] [--dpi N] COMMAND [ARGUMENTS...]" >&2; exit 2; }

session=$(mktemp -d)
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$session"
}
trap cleanup EXIT

# Xvfb writes its display number once it accepts clients. Its screen saver
# is off: the tests read the screen, also after ten minutes without input.
mkfifo "$session/ready"
Xvfb -displayfd 3 -screen 0 "$screen" "${dpi[@]}" -s 0 -nolisten tcp \
    3>"$session/ready" >"$session/server.log" 2>&1 &
server_pid=$!
number=
read -r -t 60 number <"$session/ready" || true
if [ -z "$number" ]; then
    echo "FAIL: Xvfb gave no display within 60 s" >&2
    cat "$session/server.log" >&2
    exit 1
fi

export DISPLAY=:$number
unset WAYLAND_DISPLAY
rc=0
"$@" || rc=$?
exit "$rc"
