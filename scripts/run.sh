#!/usr/bin/env bash
# Installs what is needed, builds and starts Aktenlotse. Arguments go to the program (--lang, --theme).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/aktenlotse "$@"
