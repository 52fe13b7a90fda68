#!/usr/bin/env bash
# Runs inside the test command's D-Bus session: unlocks a fresh keyring, starts the virtual display, runs CTest.
# The display must not reset when its last client leaves, or the next test may find it gone for a moment.
set -euo pipefail
cd "$(dirname "$0")/.."
# A password on stdin creates and unlocks a fresh login keyring in the temporary HOME without a prompt.
eval "$(printf 'aktenlotse-test' | gnome-keyring-daemon --unlock --components=secrets)" >/dev/null
export AKTENLOTSE_SECRET_SERVICE=1
xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" \
  ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600 "$@"
