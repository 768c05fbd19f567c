# For sourcing by the browser's end-to-end scripts (web.sh, editor.sh), with
# src and scratch set: sets site to the browser build's site, HOVERPAD_WEB_SITE
# when set (./test builds it once), else one ./web --build makes in scratch.
# Exits 77 (skipped) only where the browser build or Chromium cannot be had:
# not installed, and not root to install them.
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
if [[ $(id -u) -ne 0 ]]; then
  for p in chromium emscripten binaryen node-acorn nodejs; do
    have "$p" || { echo "SKIP: $p is not installed and this is not root"; exit 77; }
  done
else
  "$src/scripts/ensure-packages" chromium nodejs || exit 1
fi

site=${HOVERPAD_WEB_SITE:-}
if [[ -z $site ]]; then
  site=$scratch/site
  "$src/web" --build "$site" >/dev/null || { echo "FAIL: ./web --build"; exit 1; }
fi
