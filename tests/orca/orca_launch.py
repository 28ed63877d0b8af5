#!/usr/bin/env python3
"""Starts Debian's Orca with two changes that a test needs.

Orca writes its debug file through a block buffer, so that the last things it
said reach the file only much later; here the file is opened line-buffered.
And Orca refuses to start while any other process named "orca" of the same
user runs anywhere on the machine, even in another X and D-Bus session; this
Orca lives in its own sessions, so that check is left out.

Usage: orca_launch.py ORCA_SCRIPT ORCA_ARGUMENTS...
"""

import builtins
import sys

script = sys.argv[1]
debug_file = None
for argument in sys.argv[2:]:
    if argument.startswith("--debug-file="):
        debug_file = argument.split("=", 1)[1]


def line_buffered_open(file, mode="r", *args, **kwargs):
    if file == debug_file and "w" in mode:
        kwargs["buffering"] = 1
    return builtins.open(file, mode, *args, **kwargs)


with builtins.open(script, encoding="utf-8") as source:
    code = compile(source.read(), script, "exec")
namespace = {"__name__": "orca_launch", "__file__": script, "open": line_buffered_open}
exec(code, namespace)
namespace["otherOrcas"] = lambda: []
sys.argv = [script] + sys.argv[2:]
sys.exit(namespace["main"]())
