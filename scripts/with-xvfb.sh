#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a virtual X display of its own, and stops the display after it. The server picks a
# free display number itself (-displayfd: it takes the number whose lock it wins, so runs started at the
# same moment never share or race for one) and writes it once it accepts connections; the command starts
# only after the display has also answered a client. The command's exit status is this script's.
# Usage: scripts/with-xvfb.sh [-s "SERVER ARGUMENTS"] COMMAND [ARGUMENT...]
#        (default server arguments: -screen 0 1024x768x24)
set -euo pipefail

server_args="-screen 0 1024x768x24"
if [[ ${1:-} == -s ]]; then
    server_args=${2:?-s needs the server arguments}
    shift 2
fi
if [[ $# -eq 0 ]]; then
    echo "usage: with-xvfb.sh [-s \"SERVER ARGUMENTS\"] COMMAND [ARGUMENT...]" >&2
    exit 2
fi
for tool in Xvfb xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "with-xvfb.sh: $tool is needed (scripts/install-deps.sh)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/unquelm-xvfb-XXXXXX")
server_pid=
command_pid=
# shellcheck disable=SC2317 # run by the EXIT trap
stop() {
    if [[ -n $command_pid ]]; then
        kill "$command_pid" 2>/dev/null || true
    fi
    if [[ -n $server_pid ]]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# the server opens the pipe for writing as it starts; reading it waits for the number, or for the end
# of the pipe when the server fails before writing one
mkfifo "$work/displayfd"
# -noreset: a server resets when its last client leaves, and a client connecting meanwhile is refused;
# the check below, and tools that set a property and leave (the accessibility bus launcher), are such
# clients
# shellcheck disable=SC2086 # the server arguments are words
Xvfb -displayfd 3 -nolisten tcp -noreset $server_args 3>"$work/displayfd" 2>"$work/server.log" &
server_pid=$!
display=
read -r -t 60 display <"$work/displayfd" || true
if [[ ! $display =~ ^[0-9]+$ ]]; then
    echo "with-xvfb.sh: the X server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
fi
export DISPLAY=:$display
# the server takes local clients without a cookie; none from an older display of the same number is offered
export XAUTHORITY=$work/no-cookies
for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
done
if ! xdpyinfo >/dev/null 2>&1; then
    echo "with-xvfb.sh: display $DISPLAY does not answer:" >&2
    cat "$work/server.log" >&2
    exit 1
fi

# in the background, so that a signal to this script is handled at once
status=0
"$@" &
command_pid=$!
wait "$command_pid" || status=$?
command_pid=
if [[ $status -ne 0 && -s $work/server.log ]]; then
    echo "with-xvfb.sh: the command ended with status $status; the X server said:" >&2
    cat "$work/server.log" >&2
fi
exit "$status"
