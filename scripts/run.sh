#!/usr/bin/env bash
# Installs what is missing, builds and starts the program beside the
# demonstration site on loopback, which stops again when the program ends.
# --no-demo starts the program alone; other arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
BUILD_DIR="${QUORVISTA_BUILD_DIR:-build}"
PROGRAM="$BUILD_DIR/src/app/quorvista"
CLI="$BUILD_DIR/src/cli/quorvista-cli"

demo=1
args=()
for arg in "$@"; do
  if [ "$arg" = "--no-demo" ]; then demo=0; else args+=("$arg"); fi
done
[ "$demo" -eq 1 ] || exec "$PROGRAM" "${args[@]}"

# A site somebody started by hand is used and left running; one started
# here stops with the program, however the script ends.
owned=0
if ! site=$("$CLI" demo-site status 2>/dev/null); then
  owned=1
  trap '"$CLI" demo-site stop >/dev/null 2>&1 || true' EXIT
  trap 'exit 130' INT TERM HUP
  if ! site=$("$CLI" demo-site start); then
    echo "run: the demonstration site did not start; ./scripts/run.sh --no-demo starts the program alone" >&2
    exit 1
  fi
fi
while IFS= read -r line; do
  case "$line" in
    QUORVISTA_CONNECT_TO=* | QUORVISTA_CA_FILE=*) export "${line?}" ;;
  esac
done <<<"$site"
if [ "$owned" -eq 1 ]; then
  "$PROGRAM" "${args[@]}"
else
  exec "$PROGRAM" "${args[@]}"
fi
