#!/usr/bin/env python3
"""The menu's world table against a hoverpad-server on this machine's
loopback: two laps posted, the table fetched from the menu (--submit URL),
an entry chosen and raced as its ghost: the race traces and draws as a
plain --ghost run of the ghost the server gives; and what goes wrong said
and bounded in time: a server that cannot be reached, one that never
answers, a track the server does not serve, a lap driven on another track
file.

usage: world_table_e2e.py SERVER GAME SOURCE_DIR SCRATCH_DIR"""
import json
import os
import shutil
import socket
import subprocess
import sys
import time
import urllib.request

server_bin, game, source, scratch = [os.path.abspath(a) for a in sys.argv[1:5]]
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(source, 'tests', 'support'))
import server_process  # noqa: E402
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
os.chdir(scratch)
failures = []
env = dict(os.environ, XDG_DATA_HOME=scratch + '/data', XDG_CONFIG_HOME=scratch + '/config', HOME=scratch + '/home')


def check(condition, message):
    if not condition:
        print('FAIL: ' + message, flush=True)
        failures.append(message)
    return condition


def ring(folder):
    server_process.make_ring(source, folder)


ring('tracks/ring')
server, port = server_process.start(
    server_process.command(server_bin, 'laps.db', 'tracks', scratch, game))
try:
    url = 'http://127.0.0.1:%d' % port

    def post(player, lap):
        status, text, _ = server_process.request(port, 'POST', '/api/laps', {
            'track': 'ring', 'player': player, 'key': 'k-%s-0123456789abcdef' % player, 'demo': '1 +up +right\n',
            'lap': lap})
        if status != 201:
            raise SystemExit('FAIL: %s\'s lap %d was answered %d: %s' % (player, lap, status, text))
        return json.loads(text)

    # bob's lap 2 at full speed (60 frames) ranks first, ann's lap 1 from the start (69) second.
    bob, ann = post('bob', 2), post('ann', 1)
    check(bob.get('rank') == 1 and ann.get('rank') == 2, 'the laps posted: %s %s' % (bob, ann))
    with urllib.request.urlopen('%s/api/laps/%d/ghost' % (url, bob['id']), timeout=30) as answer:
        served_ghost = answer.read()

    def menu(keys, *args, submit=url, track='tracks/ring'):
        with open('menu.keys', 'w') as f:
            f.write(keys)
        start = time.time()
        r = subprocess.run([game, '--headless', '--menu', '--dir', track, '--keys', 'menu.keys', '--submit', submit]
                           + list(args), env=env, capture_output=True, text=True, timeout=120)
        return r, time.time() - start

    # The main page: RACE, TRACK, LAPS, GHOST, WORLD TABLE. Enter on it, Enter on its first entry (bob's),
    # and the race drives from its frame 1 (the timeline's 7): Up and Right held, two laps.
    to_world = '1 +down -down\n2 +down -down\n3 +down -down\n4 +down -down\n5 1c 9c\n'
    r, _ = menu(to_world + '6 1c 9c\n7 +up +right\n', '--laps', '2', '--trace', 'menu.trace', '--dump', 'menu')
    check(r.returncode == 0, 'the race of the world table exited with %d: %s' % (r.returncode, r.stderr))
    kept = scratch + '/data/hoverpad/world/lap-%d.ghost' % bob['id']
    check(os.path.exists(kept) and open(kept, 'rb').read() == served_ghost,
          'the ghost kept is the one the server gives')
    with open('plain.keys', 'w') as f:
        f.write('1 +up +right\n')
    for name, more in (('plain', ['--ghost', kept]), ('alone', [])):
        subprocess.run([game, '--headless', '--dir', 'tracks/ring', '--keys', 'plain.keys', '--laps', '2', '--frames',
                        '1000', '--trace', name + '.trace', '--dump', name] + more, env=env, capture_output=True,
                       timeout=120, check=True)
    check(os.path.exists('menu.trace') and open('menu.trace').read() == open('plain.trace').read(),
          'the race of the world table traced otherwise than a plain --ghost run of its ghost')

    def digest(folder, frame):
        return subprocess.run([sys.executable, source + '/tests/support/png_info.py', '--digest',
                               '%s/frame-%06d.png' % (folder, frame)], capture_output=True, text=True).stdout

    # The ghost, ahead, is in the picture: frame 40 as the plain --ghost run draws it, not as a run without.
    check(digest('menu', 40) == digest('plain', 40) != digest('alone', 40),
          'frame 40 of the race is not the plain --ghost run\'s')

    # What goes wrong: said on the page and on standard error, the menu going on; each fetch bounded.
    silent = socket.socket()   # connects, never answers
    silent.bind(('127.0.0.1', 0))
    silent.listen(8)
    closed = socket.socket()   # nothing listening
    closed.bind(('127.0.0.1', 0))
    ring('elsewhere/ring')   # the server's track name, another track file
    with open('elsewhere/ring/track', 'a') as f:
        f.write('\n')
    ring('elsewhere/nowhere')
    cases = [
        ('http://127.0.0.1:%d' % closed.getsockname()[1], 'tracks/ring', to_world,
         "couldn't reach http://127.0.0.1:%d: " % closed.getsockname()[1]),
        ('http://127.0.0.1:%d' % silent.getsockname()[1], 'tracks/ring', to_world,
         "couldn't reach http://127.0.0.1:%d: " % silent.getsockname()[1]),
        (url, 'elsewhere/nowhere', to_world, url + ' has no world table of nowhere (404: '),
        (url, 'elsewhere/ring', to_world + '6 1c 9c\n',
         "%s's lap %d was driven on another track (track file " % (url, bob['id'])),
    ]
    for submit, track, keys, said in cases:
        r, seconds = menu(keys + '30 +esc -esc\n', '--trace', 'failed.trace', submit=submit, track=track)
        check(r.returncode == 0 and said in r.stderr, '%s on %s: exit %d, said %r' % (submit, track, r.returncode,
                                                                                      r.stderr))
        check(seconds < 30, '%s on %s took %.0f s' % (submit, track, seconds))
        check(not os.path.exists('failed.trace') or os.path.getsize('failed.trace') == 0,
              'a race started after a failed fetch on %s' % track)
    silent.close()
    closed.close()
finally:
    server.kill()
    server.wait()
print('world table: %s' % ('%d failures' % len(failures) if failures else 'all passed'))
sys.exit(1 if failures else 0)
