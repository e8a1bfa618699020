#!/usr/bin/env bash
# The web page's tests: installs puppeteer-core and the page's fflate from
# the lockfile, builds the page (scripts/package-web.sh), and runs
# page_test.mjs against the desktop program of the given build folder, in
# Debian's chromium (headless) and in Firefox ESR (headful on an Xvfb).
#   tests/web/run.sh BUILD_DIR      (a normal build, with web_reference_shots)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$(cd "${1:?usage: tests/web/run.sh BUILD_DIR}" && pwd)

scripts/ensure_packages.sh web
command -v npm >/dev/null 2>&1 || scripts/ensure_packages.sh npm
command -v chromium >/dev/null 2>&1 || { echo "chromium is missing (scripts/ensure_packages.sh test installs it)" >&2; exit 1; }

# puppeteer-core downloads no browser; the test points it at Debian's.
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
page=$build/web-page
scripts/package-web.sh "$page"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/chromium" "$work/firefox"
status=0
node tests/web/page_test.mjs "$page" "$build/tests/web_reference_shots" "$work/chromium" "$build/spindora" chromium ||
  status=1
# Firefox has WebGL only with a display: a private Xvfb of its own.
command -v firefox-esr >/dev/null 2>&1 || { echo "firefox-esr is missing (scripts/ensure_packages.sh test installs it)" >&2; exit 1; }
xvfb-run -a -n "$((200 + RANDOM % 700))" -s "-screen 0 1280x1024x24" \
  node tests/web/page_test.mjs "$page" "$build/tests/web_reference_shots" "$work/firefox" "$build/spindora" firefox ||
  status=1
exit $status
