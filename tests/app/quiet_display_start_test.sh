#!/bin/sh
# Starts the program again and again on an X server of its own that has no other client and
# resets whenever its last client leaves (no -noreset): every start must show the main panel.
# Usage: quiet_display_start_test.sh <kru_panel> [starts]
set -u
program=$1
starts=${2:-20}
# The main panel's window title (the toolkit shows titles without their padding).
title='КРЮ'

work=$(mktemp -d)
server=""
panel=""
cleanup() {
    [ -n "$panel" ] && kill "$panel" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display number itself and writes it on descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/server.log" &
server=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
number=$(cat "$work/display")
if [ -z "$number" ]; then
    echo "Xvfb did not start:"; cat "$work/server.log"; exit 1
fi
export DISPLAY=":$number"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY KRU_SIM KRU_SIM_JOURNAL

failed=0
i=1
while [ "$i" -le "$starts" ]; do
    "$program" >"$work/out" 2>&1 &
    panel=$!
    # No client of this script touches the server while the program connects: it would keep
    # the server from resetting. The program connects within its first few hundred milliseconds.
    sleep 0.4
    shown=no
    for _ in $(seq 50); do
        if ! kill -0 "$panel" 2>/dev/null; then
            break
        fi
        if xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\""; then
            shown=yes
            break
        fi
        sleep 0.2
    done
    if [ "$shown" != yes ]; then
        echo "start $i: the main panel was not shown"
        cat "$work/out"
        failed=$((failed + 1))
    fi
    kill "$panel" 2>/dev/null
    wait "$panel" 2>/dev/null
    panel=""
    i=$((i + 1))
done
echo "$((starts - failed)) of $starts starts showed the main panel"
[ "$failed" -eq 0 ]
