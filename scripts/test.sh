#!/usr/bin/env bash
# Installs what is missing, builds and runs every test with ctest.
# Extra arguments go to ctest (for example: -L security).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
cd "${QUORVISTA_BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)" "$@"
