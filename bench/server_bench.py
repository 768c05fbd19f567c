#!/usr/bin/env python3
"""How many laps hoverpad-server verifies a second: N laps (each a demo of
its own, from a player of its own) sent at once to a server given C
verifiers and C cores (taskset), on loopback, with SQLite; laps a second,
and a second per core. Beside it, the cost of one replay alone (the game
run headless in a child process, as the server runs it), which bounds it.
A benchmark, not a test: it prints figures and checks only that every lap
was acknowledged.

usage: server_bench.py SERVER GAME SOURCE_DIR [LAPS]"""
import concurrent.futures
import json
import math
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

server_bin, game, source = sys.argv[1:4]
laps = int(sys.argv[4]) if len(sys.argv) > 4 else 400
work = tempfile.mkdtemp(prefix='hoverpad-server-bench.')
ring = os.path.join(work, 'tracks', 'ring')
os.makedirs(ring)
for f in ('hoverpad.pcx', 'walls1.pcx'):
    shutil.copy(os.path.join(source, 'data', f), ring)
cx, n, pi = 180 / 3.14159265358979 / 6, 48, 3.14159265358979
lines = ['1', 'walls1.pcx 0 0 63 63', str(2 * n)]
for radius in (4, 15):
    for i in range(n):
        a, b = 2 * pi * i / n, 2 * pi * (i + 1) / n
        lines.append('%.4f %.4f %.4f %.4f 1' % (cx + radius * math.cos(a), 1 + radius * math.sin(a),
                                               cx + radius * math.cos(b), 1 + radius * math.sin(b)))
with open(os.path.join(ring, 'track'), 'w') as f:
    f.write('\n'.join(lines) + '\n')


def demo(i):
    return '%d +up +right\n' % (1 + i % 50)


# One replay alone, as the server runs it.
keys = os.path.join(work, 'one.keys')
with open(keys, 'w') as f:
    f.write(demo(0))
runs = 50
start = time.perf_counter()
for _ in range(runs):
    subprocess.run([game, '--headless', '--keys', keys, '--laps', '1', '--frames', '100000', '--trace',
                    os.path.join(work, 'one.trace'), '--dir', ring], capture_output=True, check=True)
one = (time.perf_counter() - start) / runs
print('one replay (a child process, a lap of about 70 frames): %.1f ms, %.0f a second on one core' % (one * 1000, 1 / one))

for cores in (1, 2):
    if cores > (os.cpu_count() or 1):
        break
    db = os.path.join(work, 'bench-%d.db' % cores)
    args = ['taskset', '-c', ','.join(str(c) for c in range(cores)), server_bin, '--db', db, '--port', '0',
            '--tracks', os.path.join(work, 'tracks'), '--verifiers', str(cores), '--key-iterations', '1000',
            '--rate-address', '1000000', '--rate-player', '1000', '--threads', '256', '--work', work, '--game', game]
    p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        ready, _, _ = select.select([p.stdout], [], [], 30)
        line = p.stdout.readline() if ready else ''
        port = int(line.split('127.0.0.1:')[1].split('/')[0])

        def send(i):
            body = json.dumps({'track': 'ring', 'player': 'bench %d' % i, 'key': 'bench-key-0123456789-%d' % i,
                               'demo': demo(i), 'lap': 1}).encode()
            r = urllib.request.Request('http://127.0.0.1:%d/api/laps' % port, data=body, method='POST',
                                       headers={'Content-Type': 'application/json'})
            with urllib.request.urlopen(r, timeout=300) as answer:
                return answer.status

        start = time.perf_counter()
        with concurrent.futures.ThreadPoolExecutor(max_workers=128) as pool:
            statuses = list(pool.map(send, range(laps)))
        seconds = time.perf_counter() - start
        ok = statuses.count(201)
        print('%d cores, %d verifiers: %d laps in %.2f s: %.0f verified laps a second, %.0f a second per core%s' %
              (cores, cores, laps, seconds, ok / seconds, ok / seconds / cores,
               '' if ok == laps else ' (%d not acknowledged!)' % (laps - ok)))
    finally:
        p.terminate()
        p.wait(timeout=60)
shutil.rmtree(work, ignore_errors=True)
