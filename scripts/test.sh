#!/usr/bin/env bash
# Installs what is needed, builds and runs every test: in a private D-Bus session with an unlocked
# keyring (the credential store) and under a virtual display (the window tests).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export AKTENLOTSE_TEST_HOME="$(mktemp -d)"
trap 'rm -rf "$AKTENLOTSE_TEST_HOME"' EXIT
HOME="$AKTENLOTSE_TEST_HOME" dbus-run-session -- bash scripts/test-sitzung.sh "$@"
