#!/usr/bin/env python3
"""How many laps hoverpad-server verifies a second: N laps (each a demo of
its own, from a player of its own) sent at once to a server pinned to C
cores (taskset, its verifiers the default two a core), on loopback, with
SQLite; laps a second, a second per core, and the CPU time a lap took (the
server's and its replay workers', from /proc). Each way of replaying in
the same run: the game in a child process a lap (--full-replays, before
the motion replay) and the motion replay in the server's workers. Beside
them, the cost of one replay alone in a child process, which bounds the
first. A benchmark, not a test: it prints figures and checks only that
every lap was acknowledged.

usage: server_bench.py SERVER GAME SOURCE_DIR [LAPS]   (LAPS for the motion replay; a fifth of them
for the game's, at least 200)"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import time

server_bin, game, source = sys.argv[1:4]
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(source, 'tests', 'support'))
import server_process  # noqa: E402

laps = int(sys.argv[4]) if len(sys.argv) > 4 else 3000
work = tempfile.mkdtemp(prefix='hoverpad-server-bench.')
ring = os.path.join(work, 'tracks', 'ring')
server_process.make_ring(source, ring)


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



def cpu_seconds(pid):
    """The CPU time of a process (with the children it waited for: the games
    of --full-replays), and of its children now (its replay workers)."""
    own = workers = 0.0
    try:
        children = open('/proc/%d/task/%d/children' % (pid, pid)).read().split()
    except OSError:
        children = []
    for q in [pid] + [int(c) for c in children]:
        try:
            fields = open('/proc/%d/stat' % q).read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        seconds = sum(int(f) for f in fields[11:15]) / os.sysconf('SC_CLK_TCK')
        if q == pid:
            own += seconds
        else:
            workers += seconds
    return own, workers


def send(port, i):
    body = {'track': 'ring', 'player': 'bench %d' % i, 'key': 'bench-key-0123456789-%d' % i, 'demo': demo(i),
            'lap': 1}
    return server_process.request(port, 'POST', '/api/laps', body, timeout=300)[0]


def send_all(port, laps_to_send):
    with concurrent.futures.ThreadPoolExecutor(max_workers=32) as pool:
        return list(pool.map(lambda i: send(port, i), laps_to_send))


clients = 4   # processes of 32 threads: 128 laps under way at once
# The clients on other cores than the server's, where there are others.
others = (os.sched_getaffinity(0) - {0, 1})
if others:
    os.sched_setaffinity(0, others)

for way, extra, count in (('the game in a child process (--full-replays)', ['--full-replays'], max(200, laps // 5)),
                          ('the motion replay in the server\'s workers', [], laps)):
    for cores in (1, 2):
        if cores > (os.cpu_count() or 1):
            break
        db = os.path.join(work, 'bench-%d-%d.db' % (cores, len(extra)))
        pinned = ['taskset', '-c', ','.join(str(c) for c in range(cores))]
        p, port = server_process.start(pinned + server_process.command(
            server_bin, db, os.path.join(work, 'tracks'), work, game, '--rate-address', '1000000', '--threads', '256',
            *extra))
        try:
            used = cpu_seconds(p.pid)
            start = time.perf_counter()
            # Clients in processes of their own: one Python process sends only so many a second.
            chunks = [list(range(k, count, clients)) for k in range(clients)]
            with concurrent.futures.ProcessPoolExecutor(max_workers=clients) as pool:
                statuses = sum(pool.map(send_all, [port] * clients, chunks), [])
            seconds = time.perf_counter() - start
            now = cpu_seconds(p.pid)
            own, workers = now[0] - used[0], now[1] - used[1]
            ok = statuses.count(201)
            print('%s, %d core%s: %d laps in %.2f s: %.0f verified laps a second, %.0f a second per core; '
                  'CPU a lap %.2f ms (the workers %.2f ms)%s' %
                  (way, cores, '' if cores == 1 else 's', count, seconds, ok / seconds, ok / seconds / cores,
                   1000 * (own + workers) / count, 1000 * workers / count,
                   '' if ok == count else ' (%d not acknowledged!)' % (count - ok)))
        finally:
            p.terminate()
            p.wait(timeout=60)
shutil.rmtree(work, ignore_errors=True)
