#!/usr/bin/env bash
# Builds the core, quorvista-cli and the tests of the core's areas with
# AddressSanitizer and UBSan into build-asan/ (or $QUORVISTA_SANITIZE_DIR)
# and runs those tests there. Only the tests' own targets are built: no GUI,
# no benchmarks. Extra arguments go to ctest.
# The core is compiled in batches (a unity build), which takes a third of the
# compiler time of one file at a time; a core file whose file-local names
# clash with another's is marked SKIP_UNITY_BUILD_INCLUSION there.
#
# --thread builds with ThreadSanitizer instead, the GUI included, into
# build-tsan/, and runs the labels gui and exchange there. It is not part of
# .ci/run: the GUI under ThreadSanitizer takes about an hour of compiler time
# on two cores. Qt itself is not built with the sanitizer, so the hand-offs
# through Qt's queue and pool are annotated in our code
# (platform/HandOffAnnotations.h), and scripts/tsan.supp names the reports
# that stay inside Qt's and the system's own libraries.
set -euo pipefail
cd "$(dirname "$0")/.."
MODE=address
if [ "${1:-}" = "--thread" ]; then
  MODE=thread
  shift
fi
# The crafted-sheet limits hold the check to a time and memory bound, which
# the sanitizers' shadow memory and slower code do not keep. The killed
# script worker holds a reader while it slices a php-fpm worker's run into
# microseconds; the slower test code keeps the reader held past its client's
# five-second limit. Both are about bounds and PHP, and run in the release
# suite.
EXCLUDE='^(crafted_sheet_limits|test_killed_script_worker)$'
if [ "$MODE" = thread ]; then
  DIR="${QUORVISTA_SANITIZE_DIR:-build-tsan}"
  LABELS='^(gui|exchange)$'
  SANITIZERS=thread
  GUI=ON
else
  DIR="${QUORVISTA_SANITIZE_DIR:-build-asan}"
  LABELS='^(text|security|files|database|import|exchange|qr)$'
  SANITIZERS="address;undefined"
  GUI=OFF
fi

if [ ! -f "$DIR/build.ninja" ]; then
  cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DQUORVISTA_SANITIZE="$SANITIZERS" -DQUORVISTA_UNITY_CORE=ON \
    -DQUORVISTA_BUILD_GUI=$GUI -DQUORVISTA_BUILD_BENCH=OFF >/dev/null
fi
# Each test named by the labels is a target of the same name (the programs it
# starts come along as its dependencies).
mapfile -t targets < <(ctest --test-dir "$DIR" --show-only=json-v1 -L "$LABELS" -E "$EXCLUDE" \
  | python3 -c 'import json, sys; print("\n".join(t["name"] for t in json.load(sys.stdin)["tests"]))')
# Tests that are scripts have no target; the program comes along, since the
# accessibility check and the install tests start it.
if [ "$GUI" = ON ]; then
  mapfile -t known < <(ninja -C "$DIR" -t targets all | cut -d: -f1)
  targets=($(printf '%s\n' "${targets[@]}" | grep -Fxf <(printf '%s\n' "${known[@]}")) quorvista)
fi
cmake --build "$DIR" --target "${targets[@]}" -- -j"$(nproc)"

# A leak, an overflow or an undefined behaviour ends the test with an error.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=0:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp}"
cd "$DIR"
ctest --output-on-failure -j"$(nproc)" -L "$LABELS" -E "$EXCLUDE" "$@"
