#!/usr/bin/env bash
# Builds the web page (scripts/package-web.sh) and serves dist/web/ on
# 127.0.0.1 until interrupted; prints the address to open.
#   scripts/serve-web.sh [PORT]     (default 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
scripts/package-web.sh dist/web
echo "Open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory dist/web
