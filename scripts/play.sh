#!/usr/bin/env bash
# Sets up, builds and runs the game: the launcher in a window, or the headless demo
# where there is no display. Extra arguments go to casualkit (e.g. `play SCENE`).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target casualkit
exec ./build/release/app/casualkit "$@"
