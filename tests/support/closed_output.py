#!/usr/bin/env python3
"""Runs a command with its standard output closed under it, and exits with
its exit status (128 + N when signal N ended it).

closed_output.py pipe CMD...            standard output a pipe nobody reads
closed_output.py terminal SECONDS CMD...  a terminal of the command's own
    (its controlling one, so closing it is a hang-up), closed after SECONDS
Standard error is the caller's."""
import fcntl
import os
import pty
import subprocess
import sys
import termios
import time


def status(returncode):
    return 128 - returncode if returncode < 0 else returncode


def main():
    how = sys.argv[1]
    if how == "pipe":
        read_end, write_end = os.pipe()
        os.close(read_end)
        # subprocess gives the child SIGPIPE's default action back.
        sys.exit(status(subprocess.call(sys.argv[2:], stdout=write_end)))
    seconds = float(sys.argv[2])
    master, slave = pty.openpty()

    def own_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    child = subprocess.Popen(sys.argv[3:], stdin=slave, stdout=slave, preexec_fn=own_terminal)
    os.close(slave)
    time.sleep(seconds)
    os.close(master)
    sys.exit(status(child.wait()))


main()
