#!/usr/bin/env bash
# Starts the built program on a freshly prepared folder under a virtual
# display, answers the first registration with Enter twice and waits for the
# main window to come up. Usage: smoke-start.sh BUILD_DIR
set -euo pipefail
build="$(realpath "$1")"
tools="$(dirname "$(realpath "$0")")"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
"$tools/prepare-folder.sh" "$build" "$folder" >/dev/null

cd "$folder"
unset QT_QPA_PLATFORM  # the tests run offscreen; this start needs the virtual display
xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
    set -u
    ./voskel > voskel.log 2>&1 &
    program=$!
    waitFor() {
        for _ in $(seq 100); do
            if window=$(xdotool search --name "$1" 2>/dev/null | head -n 1) && [ -n "$window" ]; then
                echo "$window"
                return 0
            fi
            sleep 0.2
        done
        return 1
    }
    status=1
    if waitFor "Регистрация программы \(1-й этап\)" >/dev/null; then
        xdotool key Return
        if waitFor "Регистрация программы \(2-й этап\)" >/dev/null; then
            xdotool key Return
            if waitFor "^VOSKEL \(Региональный Банк Данных" >/dev/null; then
                status=0
            fi
        fi
    fi
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    [ $status -eq 0 ] || cat voskel.log
    exit $status
'
echo "The program came up in its main window on a prepared folder."
