#!/usr/bin/env bash
# Builds and runs every benchmark; each prints its ratio against its peer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
for bench in "${QUORVISTA_BUILD_DIR:-build}"/bench/bench_*; do
  [ -x "$bench" ] && "$bench"
done
