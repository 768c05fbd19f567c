"""hoverpad-server as its end-to-end test (tests/server/server_e2e.py) and its
benchmark (bench/server_bench.py) run it: the ring track they send laps on,
the command line, a server started and found on loopback at the port it
picks (--port 0), and a request to it.

Imported with the source tree's tests/support on sys.path (and
sys.dont_write_bytecode set: nothing is written into the tree)."""
import json
import os
import select
import subprocess
import urllib.error
import urllib.request


def make_ring(source, folder):
    """The ring the race tests drive (tests/support/ring_circuit.sh) in folder,
    made if missing, with the default content's pictures: with Up and Right
    held from frame D, lap 1 takes 68 + D frames and every lap after it 60."""
    subprocess.run(['bash', '-c', 'src=$1 && . "$1/tests/support/ring_circuit.sh" && ring_circuit "$2"', 'ring',
                    source, folder], check=True)


def command(server, db, tracks, work, game, *more):
    """The server's command line: on a port of its own, the keys' derivation
    cut to 1,000 rounds (the keys are the tests' own), room for many laps a
    player, and more after these (a later option wins)."""
    args = [server, '--db', db, '--port', '0', '--tracks', tracks, '--key-iterations', '1000',
            '--rate-player', '1000', '--work', work, '--game', game]
    if os.environ.get('HOVERPAD_SANITIZED'):
        args += ['--replay-memory', '0']   # the sanitizers reserve terabytes of address space
    return args + list(more)


def start(args, seconds=30):
    """Starts the server (args: its command line, perhaps behind taskset) and
    waits for the line that says where it listens: (the process, its port).
    One that does not say so within seconds is killed, and the run ends
    saying what it wrote."""
    p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    ready, _, _ = select.select([p.stdout], [], [], seconds)
    line = p.stdout.readline() if ready else ''
    if 'listening on http://127.0.0.1:' not in line:
        p.kill()
        raise SystemExit('FAIL: the server did not start: %r %s' % (line, p.stderr.read()))
    return p, int(line.split('127.0.0.1:')[1].split('/')[0])


def request(port, method, path, body=None, timeout=90, raw=None):
    """(status, text, headers) of a request; body is sent as JSON, raw as it is."""
    data = raw if raw is not None else (json.dumps(body).encode() if body is not None else None)
    # JSON as JSON: a form's body (urllib's default type) is held to 8 KiB by cpp-httplib.
    r = urllib.request.Request('http://127.0.0.1:%d%s' % (port, path), data=data, method=method,
                               headers={'Content-Type': 'application/json'} if data is not None else {})
    try:
        with urllib.request.urlopen(r, timeout=timeout) as answer:
            return answer.status, answer.read().decode(), dict(answer.headers)
    except urllib.error.HTTPError as e:
        return e.code, e.read().decode(), dict(e.headers)
