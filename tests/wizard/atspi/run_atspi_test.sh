#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the wizard as a screen reader meets it: under a virtual X display of its own, on a private
# session bus with the accessibility bus and registry, Qt's AT-SPI bridge always on; check_tree.py then
# reads the accessible tree and checks the names. Usage: run_atspi_test.sh PATH-TO-unquelm
set -euo pipefail
# the system interpreter, for which Debian packages pyatspi
here=$(cd "$(dirname "$0")" && pwd)
program=$1
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
exec "$here/../../../scripts/with-xvfb.sh" -s "-screen 0 1024x768x24" \
    dbus-run-session -- /usr/bin/python3 "$here/check_tree.py" "$program"
