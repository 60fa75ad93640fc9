"""Reads a running program's window through the accessibility bus (AT-SPI) and prints it as one line of
JSON: a tree of nodes with their role, name, description, text and value, children in the order the
program gives them. Says nothing of which control a node is: the storm matches the tree to the layout.

    read_window.py wake        starts the accessibility bus, so that programs started later join it
    read_window.py PID         prints the window of the program with that process id, once it has joined
"""
import json
import sys
import time

import pyatspi


def node(accessible):
    entry = {
        "role": accessible.getRoleName(),
        "name": accessible.name,
        "description": accessible.description,
    }
    try:
        entry["text"] = accessible.queryText().getText(0, -1)
    except NotImplementedError:
        pass
    try:
        entry["value"] = accessible.queryValue().currentValue
    except NotImplementedError:
        pass
    entry["children"] = [node(child) for child in accessible if child is not None]
    return entry


def application(process_id):
    for candidate in pyatspi.Registry.getDesktop(0):
        if candidate is not None and candidate.get_process_id() == process_id:
            return candidate
    return None


def main():
    if sys.argv[1:] == ["wake"]:
        pyatspi.Registry.getDesktop(0)
        return 0
    process_id = int(sys.argv[1])
    deadline = time.monotonic() + 20
    while True:
        found = application(process_id)
        if found is not None and found.childCount > 0:
            break
        if time.monotonic() > deadline:
            print(f"read_window: no window of process {process_id} on the accessibility bus", file=sys.stderr)
            return 1
        time.sleep(0.1)
    windows = [node(child) for child in found if child is not None]
    print(json.dumps(windows))
    return 0


sys.exit(main())
