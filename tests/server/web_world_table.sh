#!/usr/bin/env bash
# The page's world table in headless Chromium, the page served by
# hoverpad-server on this machine's loopback: two laps posted, the table's
# rows as the server gives them, and a row's Race link raced: the page's
# trace and frames are those of a native --ghost run of the ghost the
# server gives, with the same keys (and not those of a run without it).
# A server's names are text on the page, never markup (a server of the
# test's own gives names with '<'); a plain static site shows no table and
# says nothing of one. Everything started here is stopped at the end.
# usage: web_world_table.sh SERVER HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
server_bin=$(realpath "$1") bin=$(realpath "$2") src=$(realpath "$3") scratch=$(realpath -m "$4")
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

source "$src/tests/support/web_site.sh"
source "$src/tests/support/ring_circuit.sh"
export XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config HOME=$scratch/home

pids=()
stop() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; }
trap stop EXIT

# The site served is a copy with the key script in it: the server serves
# only its site's files and its tracks.
ring_circuit "$scratch/tracks/ring" || exit 1
cp -r "$site" "$scratch/served" && mkdir -p "$scratch/served/keys" || exit 1
echo '1 +up +right' > "$scratch/served/keys/drive.keys"

# A server on a free port, bounded: it names the port once it listens.
"$server_bin" --db "$scratch/laps.db" --port 0 --tracks "$scratch/tracks" --site "$scratch/served" \
  --key-iterations 1000 --work "$scratch" --game "$bin" > "$scratch/server.out" 2> "$scratch/server.err" &
pids+=($!)
url=
for _ in $(seq 300); do
  url=$(grep -o 'listening on http://127\.0\.0\.1:[0-9]*' "$scratch/server.out" 2>/dev/null | sed 's/^listening on //')
  [[ -n $url ]] && break
  sleep 0.1
done
[[ -n $url ]] || { echo "FAIL: the server did not start: $(cat "$scratch/server.err")"; exit 1; }

post() {   # player, lap
  curl -sS --max-time 60 -H 'Content-Type: application/json' -o "$scratch/posted-$1" -w '%{http_code}' \
    --data "{\"track\": \"ring\", \"player\": \"$1\", \"key\": \"k-$1-0123456789abcdef\", \"demo\": \"1 +up +right\\n\", \"lap\": $2}" \
    "$url/api/laps"
}
# bob's lap 2 at full speed (60 frames) ranks first, ann's lap 1 from the start (69) second.
[[ $(post bob 2) == 201 && $(post ann 1) == 201 ]] || fail "the laps were not taken: $(cat "$scratch"/posted-*)"
curl -sS --max-time 30 "$url/api/tracks/ring/laps?limit=20" > "$scratch/table.json" || fail "no table from the server"
expected=$(python3 -c 'import json, sys
for e in json.load(open(sys.argv[1])): print("%s|%s|%s" % (e["rank"], e["player"], e["time"]))' "$scratch/table.json")
[[ $(wc -l <<< "$expected") -eq 2 ]] || fail "the server's table: $(cat "$scratch/table.json")"

drive() {   # out, root (a folder, or a server's address), page, actions...
  local out=$1 root=$2 page=$3; shift 3
  HOVERPAD_PAGE_TIMEOUT=120 timeout 180 node "$src/tests/web/drive_page.js" /usr/bin/chromium "$root" "$page" \
    "$scratch/$out" "$@" || fail "$out: the page did not finish"
}
rows='eval:rows:[...document.querySelectorAll("#world-rows tr")].map((r) => [...r.cells].slice(0, 3).map((c) => c.textContent).join("|")).join("\n")'
links='eval:links:[...document.querySelectorAll("#world-rows a")].map((a) => a.getAttribute("href")).join("\n")'
markup='eval:markup:document.querySelectorAll("#world-rows *:not(tr):not(td):not(a)").length'
shown='until:!document.getElementById("world").hidden'

# The table on a track's page; its first row's Race link, with the key
# script and the laps given, races on the virtual clock.
drive race "$url" "index.html?track=ring&frames=5" "$shown" "$rows" "$links" \
  'go:document.querySelector("#world-rows a").getAttribute("href") + "&keys=keys/drive.keys&laps=2&frames=400"'
[[ $(cat "$scratch/race/rows" 2>/dev/null) == "$expected" ]] \
  || fail "the page's rows are '$(cat "$scratch/race/rows" 2>/dev/null)', not the server's '$expected'"
ids=$(python3 -c 'import json, sys; print(" ".join(str(e["id"]) for e in json.load(open(sys.argv[1]))))' "$scratch/table.json")
want_links=$(for id in $ids; do echo "?track=ring&ghost=%2Fapi%2Flaps%2F$id%2Fghost"; done)
[[ $(cat "$scratch/race/links" 2>/dev/null) == "$want_links" ]] \
  || fail "the Race links are '$(cat "$scratch/race/links" 2>/dev/null)', not '$want_links'"
[[ $(cat "$scratch/race/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "the race: title $(cat "$scratch/race/title")"

# Natively, the ghost the server gives for that row, and the same keys.
curl -sS --max-time 30 -o "$scratch/first.ghost" "$url/api/laps/${ids%% *}/ghost" || fail "no ghost from the server"
for run in ghost alone; do
  more=()
  [[ $run == ghost ]] && more=(--ghost "$scratch/first.ghost")
  (cd "$scratch/tracks/ring" && "$bin" --headless --keys "$scratch/served/keys/drive.keys" --laps 2 --frames 400 \
     --dump "$scratch/$run-dump" --trace "$scratch/$run-trace" "${more[@]}" > /dev/null) \
    || fail "the native run ($run) failed"
  python3 "$src/tests/support/png_info.py" --digests "$scratch/$run-dump" > "$scratch/$run-frames"
done
[[ -s $scratch/ghost-trace ]] && cmp -s "$scratch/ghost-trace" "$scratch/race/trace" \
  || fail "the race of the Race link traces otherwise than the native --ghost run: $(diff "$scratch/ghost-trace" "$scratch/race/trace" | head -3)"
[[ -s $scratch/ghost-frames ]] && cmp -s "$scratch/ghost-frames" "$scratch/race/frames" \
  || fail "the race of the Race link draws otherwise than the native --ghost run: $(diff "$scratch/ghost-frames" "$scratch/race/frames" | head -3)"
cmp -s "$scratch/alone-frames" "$scratch/race/frames" && fail "the race of the Race link draws no ghost"

# A server's words are text: names and times with markup in them, from a
# server of the test's own; an entry whose id is no number has no row.
cat > "$scratch/stub.py" <<'PY'
import http.server, json, sys
site = sys.argv[1]
table = json.dumps([
    {"rank": 1, "player": "<b>bold</b>", "frames": 60, "time": "0:03.29", "id": 7},
    {"rank": 2, "player": "<img src=x onerror=\"document.title='hoverpad: exit 9'\">", "time": "<i>0:03.89</i>", "id": 8},
    {"rank": 3, "player": "x", "time": "0:04.00", "id": "8/../../x"}]).encode()
class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, '.wasm': 'application/wasm',
                      '.js': 'text/javascript', '.json': 'application/json'}
    def __init__(self, *a, **k):
        super().__init__(*a, directory=site, **k)
    def log_message(self, *a):
        pass
    def do_GET(self):
        if self.path.startswith('/api/tracks/'):
            self.send_response(200)
            self.send_header('Content-Type', 'application/json')
            self.send_header('Content-Length', str(len(table)))
            self.end_headers()
            self.wfile.write(table)
        else:
            super().do_GET()
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
PY
python3 "$scratch/stub.py" "$scratch/served" > "$scratch/stub.port" 2> "$scratch/stub.err" &
pids+=($!)
for _ in $(seq 100); do [[ -s $scratch/stub.port ]] && break; sleep 0.1; done
drive markup "http://127.0.0.1:$(cat "$scratch/stub.port")" "index.html?track=default&frames=5" "$shown" "$rows" \
  "$links" "$markup"
want_rows="1|<b>bold</b>|0:03.29
2|<img src=x onerror=\"document.title='hoverpad: exit 9'\">|<i>0:03.89</i>"
[[ $(cat "$scratch/markup/rows" 2>/dev/null) == "$want_rows" ]] \
  || fail "a server's markup: the rows are '$(cat "$scratch/markup/rows" 2>/dev/null)'"
[[ $(cat "$scratch/markup/markup" 2>/dev/null) == 0 ]] || fail "a server's markup made elements of the table"
[[ $(cat "$scratch/markup/links" 2>/dev/null | tr '\n' ' ') == "?track=default&ghost=%2Fapi%2Flaps%2F7%2Fghost ?track=default&ghost=%2Fapi%2Flaps%2F8%2Fghost " ]] \
  || fail "a server's markup: the links are '$(cat "$scratch/markup/links" 2>/dev/null)'"
[[ $(cat "$scratch/markup/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "a server's markup: title $(cat "$scratch/markup/title")"

# The plain static site: the table asked for and not there, none shown, nothing said of it.
mkdir -p "$scratch/static" && ln -s "$scratch/served" "$scratch/static/site" || exit 1
drive static "$scratch/static" "site/index.html?track=default&frames=5" \
  'until:performance.getEntriesByType("resource").some((e) => e.name.includes("/api/tracks/"))' wait:300 \
  'eval:hidden:document.getElementById("world").hidden' 'eval:said:statusShown.join("\n")'
[[ $(cat "$scratch/static/hidden" 2>/dev/null) == true ]] || fail "a static site shows a world table"
[[ $(cat "$scratch/static/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "a static site: title $(cat "$scratch/static/title")"
[[ -s $scratch/static/said ]] || fail "a static site: nothing seen of the status line"
grep -iE "world|table|api|laps|404" "$scratch/static/said" \
  && fail "a static site: the status line said the above"

[[ $failures -eq 0 ]] && echo "web world table: the page shows the server's table and races its laps as natively"
exit $((failures > 0))
