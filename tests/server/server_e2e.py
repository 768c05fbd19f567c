#!/usr/bin/env python3
"""hoverpad-server end to end, on this machine's loopback only: every lap
proven by the game's replay (a forged demo or a claimed time refused), the
names' keys, the bounds and rate limits, the tables and ghosts, the page's
files and no path out of them, 200 laps sent at once all kept and ranked,
and a server killed with kill -9 losing nothing it acknowledged, its
half-verified job done once; with PostgreSQL, two servers on one database.

usage: server_e2e.py SERVER GAME SOURCE_DIR SCRATCH_DIR sqlite|postgres
With postgres, HOVERPAD_TEST_POSTGRES names a running server's folder
(scripts/postgres start DIR), else one is started here; exit 77 (skipped)
when PostgreSQL is not installed."""
import concurrent.futures
import json
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

server_bin, game, source, scratch, store = sys.argv[1:6]
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(source, 'tests', 'support'))
import server_process  # noqa: E402
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
failures = []
started = []   # every server process, killed at the end whatever happens


def fail(message):
    print('FAIL: ' + message, flush=True)
    failures.append(message)


def check(condition, message):
    if not condition:
        fail(message)
    return condition


# The ring of the race tests: Up and Right held drive a lap a circle, 60
# frames a lap at full speed, 68 + D frames for the first lap when the keys
# go down at frame D.
tracks = os.path.join(scratch, 'tracks')
server_process.make_ring(source, os.path.join(tracks, 'ring'))
with open(os.path.join(tracks, 'ring', 'description'), 'w') as f:
    f.write('a ring of the tests\n')


def demo(delay=1, esc=None):
    return '%d +up +right\n' % delay + ('%d +esc\n' % esc if esc else '')


def key_of(name):
    return ('k-' + name.replace(' ', '_') + '-0123456789abcdef')[:100]


# --- servers --------------------------------------------------------------------------

pg_dir = None
pg_started_here = False
databases = 0


def new_database():
    """A database of its own for a server (or servers) to share."""
    global databases, pg_dir, pg_started_here
    if store == 'sqlite':
        databases += 1
        return os.path.join(scratch, 'laps-%d.db' % databases)
    if pg_dir is None:
        pg_dir = os.environ.get('HOVERPAD_TEST_POSTGRES')
        if not pg_dir:
            pg_dir = subprocess.run(['mktemp', '-d', '/tmp/hoverpad-pg.XXXXXX'], capture_output=True,
                                    text=True).stdout.strip()
            r = subprocess.run([os.path.join(source, 'scripts', 'postgres'), 'start', pg_dir],
                               capture_output=True, text=True, timeout=120)
            if r.returncode == 77:
                print('SKIP: PostgreSQL is not installed (Debian: apt-get install postgresql; ./test installs it)')
                sys.exit(77)
            if r.returncode != 0:
                print('FAIL: PostgreSQL did not start: ' + r.stderr)
                sys.exit(1)
            pg_started_here = True
    databases += 1
    name = 'laps_%d_%d' % (os.getpid(), databases)
    r = subprocess.run([os.path.join(source, 'scripts', 'postgres'), 'url', pg_dir, name], capture_output=True,
                       text=True, timeout=60)
    if r.returncode != 0:
        print('FAIL: no database: ' + r.stderr)
        sys.exit(1)
    return r.stdout.strip()


class Server:
    def __init__(self, db, *extra, game_bin=None):
        self.db = db
        self.p, self.port = server_process.start(
            server_process.command(server_bin, db, tracks, scratch, game_bin or game, '--rate-address', '100000',
                                   '--wait-seconds', '60', *extra))
        started.append(self.p)

    def url(self, path):
        return 'http://127.0.0.1:%d%s' % (self.port, path)

    def request(self, method, path, body=None, timeout=90, raw=None):
        return server_process.request(self.port, method, path, body, timeout, raw)

    def post_lap(self, track='ring', player='ann', key=None, demo_text=None, lap=1, **more):
        body = {'track': track, 'player': player, 'key': key or key_of(player),
                'demo': demo_text if demo_text is not None else demo(), 'lap': lap}
        body.update(more)
        status, text, headers = self.request('POST', '/api/laps', body)
        try:
            return status, json.loads(text), headers
        except ValueError:
            return status, {'raw': text}, headers

    def get_json(self, path):
        status, text, _ = self.request('GET', path)
        return status, json.loads(text) if text.startswith(('[', '{')) else text

    def stop(self):
        self.p.send_signal(signal.SIGTERM)
        try:
            self.p.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail('the server did not stop within 30 s of SIGTERM')
            self.p.kill()
            self.p.wait()
        return self.p.returncode

    def kill9(self):
        self.p.kill()
        self.p.wait()


def laps_of_job_counts(db):
    """The laps of each job, straight from the database."""
    if store == 'sqlite':
        with sqlite3.connect(db, timeout=30) as c:
            return dict(c.execute('SELECT job_id, COUNT(*) FROM laps GROUP BY job_id').fetchall())
    out = subprocess.run(['psql', db, '-At', '-F', ' ', '-c', 'SELECT job_id, COUNT(*) FROM laps GROUP BY job_id'],
                         capture_output=True, text=True, timeout=60).stdout
    return {int(a): int(b) for a, b in (line.split() for line in out.splitlines() if line.strip())}


def wait_for(condition, seconds, what):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    fail('waited %d s for %s' % (seconds, what))
    return False


# A game that waits before it replays (and says so), for a server killed mid-replay
# (every lap replayed by the game: --full-replays).
slow_game = os.path.join(scratch, 'slow-game')
with open(slow_game, 'w') as f:
    f.write('#!/bin/sh\n: > "%s/replay-started"\n/bin/sleep 2\nexec "%s" "$@"\n' % (scratch, os.path.abspath(game)))
os.chmod(slow_game, 0o755)


def the_game_trace(demo_text, laps):
    keys = os.path.join(scratch, 'own.keys')
    trace = os.path.join(scratch, 'own.trace')
    with open(keys, 'w') as f:
        f.write(demo_text)
    subprocess.run([game, '--headless', '--keys', keys, '--laps', str(laps), '--frames', '5000', '--trace', trace,
                    '--dir', os.path.join(tracks, 'ring')], capture_output=True, timeout=60, check=True)
    with open(trace) as f:
        return f.read().splitlines()


try:
    # --- one server: the laps, what is refused, the tables ------------------------------
    s = Server(new_database())
    status, listed = s.get_json('/api/tracks')
    check(status == 200 and 'ring' in [t['name'] for t in listed] and 'speedway' in [t['name'] for t in listed],
          'the tracks served: %s' % listed)
    check(s.get_json('/api/tracks/ring/laps') == (200, []), 'an empty table')

    status, lap2, _ = s.post_lap(player='ann', demo_text=demo(1), lap=2)
    check(status == 201 and lap2.get('frames') == 60 and lap2.get('time') == '0:03.29' and lap2.get('rank') == 1,
          'lap 2 of the ring: %s %s' % (status, lap2))
    # The ghost is the game's own trace of that lap, renumbered from 1.
    status, ghost = s.get_json('/api/laps/%d/ghost' % lap2.get('id', 0))
    frames = [line for line in ghost.splitlines() if not line.startswith('#')] if status == 200 else []
    own = the_game_trace(demo(1), 2)[69:129]
    check(len(frames) == 60 and [f.split(' ', 1)[1] for f in frames] == [o.split(' ', 1)[1] for o in own]
          and frames[0].startswith('1 ') and frames[-1].startswith('60 '), 'the ghost of lap 2: %s' % str(ghost)[:200])

    # Sent again: the same lap, not a second one.
    status, again, _ = s.post_lap(player='ann', demo_text=demo(1), lap=2)
    check(status == 201 and again.get('id') == lap2.get('id'), 'the same demo sent twice: %s %s' % (status, again))

    refused = [  # what is sent, the status, a word of the reason
        (dict(player='bob', demo_text=demo(1), lap=1, frames=50), 422, 'not the 50 claimed'),
        (dict(player='bob', demo_text=demo(1), lap=1, time='0:01.00'), 422, 'claimed'),
        (dict(player='bob', demo_text='1 +up\n300 +esc\n', lap=1), 422, 'ends before lap 1'),
        (dict(player='bob', demo_text=demo(1, esc=100), lap=2), 422, 'ends before lap 2'),
        (dict(player='bob', demo_text='1 +up\nzz\n', lap=1), 422, 'demo:2:'),
        (dict(player='bob', demo_text='1 +up\n\0', lap=1), 422, 'NUL'),
        (dict(player='bob', track='nowhere'), 422, 'unknown'),
        (dict(player='bob', track='../ring'), 422, "track's name"),
        (dict(player='ann', key='x' * 20), 403, 'taken'),
        (dict(player='bob\x07'), 422, "player's name"),
        (dict(player=' bob'), 422, "player's name"),
        (dict(player='b' * 33), 422, "player's name"),
        (dict(player='bob', key='short'), 422, 'key'),
        (dict(player='bob', lap=0), 422, "'lap'"),
        (dict(player='bob', lap=1001), 422, "'lap'"),
        (dict(player='bob', demo_text='1 +up\n' + '#' * 400000), 422, 'over'),
        (dict(player='bob', extra=1), 422, 'no member "extra"'),
    ]
    for sent, want, word in refused:
        status, answer, _ = s.post_lap(**sent)
        check(status == want and word in answer.get('error', ''),
              'refusing %r: %s %s' % ({k: v[:40] if isinstance(v, str) else v for k, v in sent.items()}, status, answer))
    for raw, want in [(b'not json', 400), (b'{"track": "ring", "track": "ring"}', 400), (b'[1]', 400),
                      (b'{' + b' ' * (2 << 20) + b'}', 413)]:
        status, text, _ = s.request('POST', '/api/laps', raw=raw)
        check(status == want, 'a body of %d bytes: %s %s' % (len(raw), status, text[:100]))
    # A right claim is taken.
    status, bob, _ = s.post_lap(player='bob', demo_text=demo(3), lap=1, frames=71, time='0:03.89')
    check(status == 201 and bob.get('frames') == 71 and bob.get('rank') == 2, 'a true claim: %s %s' % (status, bob))
    # A slower lap of ann's keeps her best in the table; a lap's rank is its place among the others' bests.
    status, slow, _ = s.post_lap(player='ann', demo_text=demo(20), lap=1)
    check(status == 201 and slow.get('frames') == 88 and slow.get('rank') == 2, 'a slower lap: %s %s' % (status, slow))
    status, table = s.get_json('/api/tracks/ring/laps?limit=10')
    check(status == 200 and [(r['rank'], r['player'], r['frames'], r['id']) for r in table] ==
          [(1, 'ann', 60, lap2.get('id')), (2, 'bob', 71, bob.get('id'))] and table[0]['when'].endswith('Z'),
          'the table: %s' % table)
    for path, want in [('/api/tracks/ring/laps?limit=0', 400), ('/api/tracks/ring/laps?limit=x', 400),
                       ('/api/tracks/nowhere/laps', 404), ('/api/laps/999999/ghost', 404),
                       ('/api/laps/abc/ghost', 404), ('/tracks/ring/track', 200), ('/tracks/ring/secret', 404),
                       ('/tracks/ring/../../etc/passwd', 404), ('/tracks/%2e%2e/ring', 404), ('/index.html', 404)]:
        status, _, _ = s.request('GET', path)
        check(status == want, 'GET %s: %s, not %s' % (path, status, want))
    status, index = s.get_json('/tracks/index.json')
    check(status == 200 and index[0]['name'] == 'default' and {'name': 'ring', 'description': 'a ring of the tests',
                                                               'dir': 'tracks/ring/'} in index, 'the page\'s list: %s' % index)
    # The game's --submit: its best lap, under the player its first run made, a name held by its key.
    home = os.path.join(scratch, 'player-home')
    env = dict(os.environ, XDG_DATA_HOME=home, USER='cy')
    keys = os.path.join(scratch, 'two.keys')
    with open(keys, 'w') as f:
        f.write(demo(1))
    run = [game, '--headless', '--keys', keys, '--laps', '2', '--frames', '500', '--dir', os.path.join(tracks, 'ring'),
           '--submit', s.url('')]
    r = subprocess.run(run, capture_output=True, text=True, timeout=120, env=env)
    check(r.returncode == 0 and 'submitted: lap 2 on ring as cy, 0:03.29 (60 frames), rank 2' in r.stdout,
          '--submit: %s %s %s' % (r.returncode, r.stdout, r.stderr))
    check(oct(os.stat(os.path.join(home, 'hoverpad', 'player')).st_mode & 0o777) == '0o600', "the player's file is private")
    r = subprocess.run(run, capture_output=True, text=True, timeout=120, env=dict(env, XDG_DATA_HOME=home + '-2'))
    check(r.returncode == 1 and "the name 'cy' is taken" in r.stderr, '--submit under a name taken: %s' % r.stderr)
    status, table = s.get_json('/api/tracks/ring/laps')
    check([r['player'] for r in table] == ['ann', 'cy', 'bob'], 'the table after --submit: %s' % table)
    check(s.stop() == 0, 'the server stopped by SIGTERM exits 0')

    # --- 200 laps at once: every one acknowledged kept, and ranked --------------------------
    db = new_database()
    s = Server(db, '--threads', '256')
    delays = list(range(1, 201))
    order = delays[::2] + delays[1::2]   # not sent in the order of their times

    def send(delay):
        return delay, s.post_lap(player='racer %03d' % delay, demo_text=demo(delay), lap=1)

    start = time.time()
    with concurrent.futures.ThreadPoolExecutor(max_workers=200) as pool:
        answers = dict((d, a) for d, a in pool.map(send, order))
    seconds = time.time() - start
    ok = {d: a[1] for d, a in answers.items() if a[0] == 201}
    check(len(ok) == 200, '200 laps at once: %d acknowledged, the others %s' %
          (len(ok), [a[:2] for d, a in answers.items() if a[0] != 201][:3]))
    check(all(a['frames'] == 68 + d for d, a in ok.items()), 'each lap its own time')
    status, table = s.get_json('/api/tracks/ring/laps?limit=1000')
    check([(r['rank'], r['player'], r['frames'], r['id']) for r in table] ==
          [(d, 'racer %03d' % d, 68 + d, ok.get(d, {}).get('id')) for d in delays], 'the table of 200 laps')
    print('200 laps sent at once: answered in %.1f s' % seconds, flush=True)

    # --- kill -9: nothing acknowledged lost, the half-verified job done once ----------------
    s.kill9()
    slow = Server(db, '--verifiers', '1', '--full-replays', game_bin=slow_game)
    marker = os.path.join(scratch, 'replay-started')
    if os.path.exists(marker):
        os.remove(marker)
    with concurrent.futures.ThreadPoolExecutor(max_workers=1) as pool:
        pending = pool.submit(slow.post_lap, player='late', demo_text=demo(7), lap=1)
        wait_for(lambda: os.path.exists(marker), 30, 'the replay to start')
        slow.kill9()
        try:
            pending.result(timeout=30)
            fail('a request answered by a server killed before its lap was verified')
        except Exception:
            pass
    s = Server(db)
    status, late, _ = s.post_lap(player='late', demo_text=demo(7), lap=1)
    check(status == 201 and late.get('frames') == 75, 'the half-verified lap after the restart: %s %s' % (status, late))
    counts = laps_of_job_counts(db)
    check(len(counts) == 201 and set(counts.values()) == {1}, 'every job verified once: %d jobs, laps %s' %
          (len(counts), sorted(set(counts.values()))))
    status, table = s.get_json('/api/tracks/ring/laps?limit=1000')
    kept = {r['id'] for r in table}
    check(all(a['id'] in kept for a in ok.values()) and len(table) == 201, 'the acknowledged laps after kill -9')
    if store == 'sqlite':
        # One server a SQLite database.
        r = subprocess.run([server_bin, '--db', db, '--port', '0', '--game', game], capture_output=True, text=True,
                           timeout=30)
        check(r.returncode == 1 and 'another server uses this database' in r.stderr,
              'a second server on one SQLite file: %s %s' % (r.returncode, r.stderr))
    s.stop()

    # --- rate limits ---------------------------------------------------------------------
    s = Server(new_database(), '--rate-player', '2')
    statuses = [s.post_lap(player='eager', demo_text=demo(d))[0] for d in (1, 2, 3)]
    status, answer, headers = s.post_lap(player='eager', demo_text=demo(4))
    check(statuses == [201, 201, 429] and status == 429 and int(headers.get('Retry-After', '0')) > 0,
          'three laps a minute under a name allowed two: %s' % statuses)
    check(s.post_lap(player='other', demo_text=demo(5))[0] == 201, 'another name is not held back')
    s.stop()
    s = Server(new_database(), '--rate-address', '1')
    statuses = [s.post_lap(player='p%d' % d, demo_text=demo(d))[0] for d in (1, 2)]
    check(statuses == [201, 429], 'two laps a minute from an address allowed one: %s' % statuses)
    s.stop()

    # --- the page's files, and nothing beside them --------------------------------------------
    site = os.path.join(scratch, 'site')
    os.makedirs(os.path.join(site, 'sub'))
    with open(os.path.join(site, 'index.html'), 'w') as f:
        f.write('<p>the page</p>\n')
    with open(os.path.join(site, 'sub', 'a.wasm'), 'wb') as f:
        f.write(b'\0asm')
    with open(os.path.join(scratch, 'outside.txt'), 'w') as f:
        f.write('not to be served\n')
    os.symlink(os.path.join(scratch, 'outside.txt'), os.path.join(site, 'link.txt'))
    with open(os.path.join(site, '.hidden'), 'w') as f:
        f.write('hidden\n')
    s = Server(new_database(), '--site', site)
    for path, want, body in [('/', 200, 'the page'), ('/index.html', 200, 'the page'), ('/sub/a.wasm', 200, None),
                             ('/sub/', 404, None), ('/../outside.txt', 404, None), ('/sub/../../outside.txt', 404, None),
                             ('/%2e%2e/outside.txt', 404, None), ('/link.txt', 404, None), ('/.hidden', 404, None),
                             ('/sub//a.wasm', 404, None)]:
        status, text, headers = s.request('GET', path)
        check(status == want and (body is None or body in text), 'the site: GET %s: %s' % (path, status))
        if path == '/sub/a.wasm':
            check(headers.get('Content-Type') == 'application/wasm', '.wasm as application/wasm')
    s.stop()

    # --- PostgreSQL: two servers on one database ------------------------------------------------
    if store == 'postgres':
        db = new_database()
        a, b = Server(db, '--threads', '128'), Server(db, '--threads', '128')
        with concurrent.futures.ThreadPoolExecutor(max_workers=100) as pool:
            sent = list(pool.map(lambda d: (d, (a if d % 2 else b).post_lap(player='two %03d' % d, demo_text=demo(d))),
                                 range(1, 101)))
        check(all(x[1][0] == 201 and x[1][1]['frames'] == 68 + x[0] for x in sent), 'laps sent to two servers')
        for srv in (a, b):
            status, table = srv.get_json('/api/tracks/ring/laps?limit=1000')
            check([r['frames'] for r in table] == [68 + d for d in range(1, 101)], 'one table seen from both servers')
        # A job the first was verifying when it died is taken by the second, and done once.
        a.stop()
        a = Server(db, '--verifiers', '1', '--full-replays', game_bin=slow_game)
        b.stop()
        if os.path.exists(marker):
            os.remove(marker)
        with concurrent.futures.ThreadPoolExecutor(max_workers=1) as pool:
            pending = pool.submit(a.post_lap, player='orphan', demo_text=demo(9), lap=1)
            wait_for(lambda: os.path.exists(marker), 30, 'the replay to start')
            b = Server(db)
            a.kill9()
            try:
                pending.result(timeout=30)
            except Exception:
                pass
        wait_for(lambda: len(laps_of_job_counts(db)) == 101, 30, 'the other server to verify the orphaned job')
        status, orphan, _ = b.post_lap(player='orphan', demo_text=demo(9), lap=1)
        check(status == 201 and orphan.get('frames') == 77, 'the orphaned lap: %s %s' % (status, orphan))
        counts = laps_of_job_counts(db)
        check(len(counts) == 101 and set(counts.values()) == {1}, 'every job verified once on two servers')
        b.stop()
finally:
    for p in started:
        if p.poll() is None:
            p.kill()
            p.wait()
    if pg_started_here:
        subprocess.run([os.path.join(source, 'scripts', 'postgres'), 'stop', pg_dir], timeout=120)
        shutil.rmtree(pg_dir, ignore_errors=True)

if failures:
    print('%d failed' % len(failures))
    sys.exit(1)
print('server (%s): all passed' % store)
