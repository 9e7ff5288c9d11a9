#!/usr/bin/env bash
# Sets up, builds and runs every test headless (the dev preset: Debug + ASan/UBSan).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs="$(nproc)"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs" "$@"
