#!/usr/bin/env bash
# Installs what is missing, builds and starts the player (arguments go to the player).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh plain
exec ./build/bin/tunesorter "$@"
