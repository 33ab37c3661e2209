#!/usr/bin/env bash
# Installs what is missing, builds, starts the reference service with its demo
# catalogue on 127.0.0.1 and opens the desktop app against it. Without a
# display the service keeps running and the web address is printed instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir=$(realpath "${VANTIX_BUILD_DIR:-build}")
port=${VANTIX_PORT:-8400}
data_dir=${VANTIX_DATA_DIR:-$build_dir/demo-data}
origin="http://127.0.0.1:$port"

# --telegram-simulation: the demo signs in through Telegram on the service's own stand-in page.
"$build_dir/bin/vantix-service" --host 127.0.0.1 --port "$port" --data "$data_dir" --web-root "$build_dir/ui-dist" \
  --telegram-simulation &
service_pid=$!
trap 'kill $service_pid 2>/dev/null' EXIT
for _ in $(seq 100); do curl -fs "$origin/" >/dev/null && break; sleep 0.1; done

echo "Web build: $origin/"
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: the desktop app is not started. The service keeps running; press Ctrl+C to stop it."
  wait $service_pid
  exit
fi
# Qt WebEngine refuses to start as root with its sandbox on.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
VANTIX_API_ORIGIN="$origin" VANTIX_WEB_ORIGIN="$origin" "$build_dir/bin/vantix"
