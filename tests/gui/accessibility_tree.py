#!/usr/bin/env python3
"""What a screen reader meets on each screen, read through AT-SPI from the
program running in a private X session (Xvfb, openbox, its own D-Bus).

On every screen, Tab is pressed round the whole window; every control it
reaches must say a name and a role that tells what it does (not a filler or
a panel). The lock view must keep what lies under it out of the tree, the
mask switches are toggle buttons, and the emblem is one picture, not nine.
The opened catalogue's record list says it is a list whose rows in view are
named list items, its field icons say
they are switches, and with the field column shut Tab reaches none of them.
The same check run on a window with a control planted without a name must
fail, so that it is known to catch one.

usage: accessibility_tree.py QUORVISTA QUORVISTA-CLI PLANTED
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from xsession import SessionError, Tree, XSession  # noqa: E402

LOCK_CODE = "quiet-harbour-42"
# A switch says it is one, and whether it is on (the toolkit's bridge has no
# toggle button of its own: a check box is how it says a two-state control).
SWITCH_ROLES = ("toggle button", "check box")
# Roles that say nothing of what a control does.
MUTE_ROLES = {"filler", "panel", "unknown", "invalid", "redundant object", "window", "frame", "layered pane",
              "viewport", "section"}
# How a list of records may say it is one.
LIST_ROLES = ("list", "list box", "table", "tree table", "tree")
# The catalogue's controls that the lock view covers (English names).
CATALOGUE_CONTROLS = ("Search", "Update", "Configure", "Sort", "Records shown", "Employees", "Settings")
# The field column's icons.
FIELD_ICONS = ("Employee", "Position", "Work phone", "Fax", "Mobile phone", "Email", "Division", "Location",
               "Hire date", "Birth date", "Current status", "Date modified")


def identity(node):
    try:
        extents = node.queryComponent().getExtents(0)
        where = (extents.x, extents.y, extents.width, extents.height)
    except Exception:
        where = None
    return (node.getRoleName(), node.name, where)


def tab_walk(session, tree, limit=40):
    """The controls Tab reaches, once round: (role, name, place) each."""
    reached = []
    for _ in range(limit):
        session.key("Tab", delay=0.3)
        node = tree.focused()
        if node is None:
            reached.append(("nothing", "", None))
            break
        here = identity(node)
        if here in reached:
            break
        reached.append(here)
    return reached


def faults_of(reached):
    faults = []
    for role, name, where in reached:
        if role == "nothing":
            faults.append("Tab reached nothing a reader can tell")
        elif not name.strip():
            faults.append("a %s without a name at %s" % (role, where))
        elif role in MUTE_ROLES:
            faults.append("'%s' is a %s" % (name, role))
    return faults


def start(session, program, profile, args=()):
    app = session.start([program] + list(args), env={"XDG_DATA_HOME": profile})
    return app, Tree("Quorvista", timeout=60)


def stop(app):
    if app.poll() is None:
        app.terminate()
        try:
            app.wait(timeout=20)
        except subprocess.TimeoutExpired:
            app.kill()
            app.wait()


def check_first_run(session, program, work, problems):
    profile = tempfile.mkdtemp(dir=work)
    app, tree = start(session, program, profile)
    try:
        tree.wait_focus(lambda n: n.name.startswith("USER AGREEMENT"), "the agreement", timeout=60)
        session.key("End")
        problems += ["agreement: " + f for f in faults_of(tab_walk(session, tree))]
        accept = tree.wait(lambda n: n.name == "Accept" and n.getRoleName() == "push button", "Accept")
        # Back to Accept, pressed.
        for _ in range(6):
            focused = tree.focused()
            if focused is not None and focused.name == "Accept":
                break
            session.key("Tab", delay=0.3)
        del accept
        session.key("Return")
        tree.wait_focus(lambda n: n.name == "Website address", "the address field", timeout=30)
        time.sleep(1.0)
        reached = tab_walk(session, tree)
        problems += ["address page: " + f for f in faults_of(reached)]
        demo = [r for r in reached if r[1] == "Demo mode"]
        if not demo:
            problems.append("address page: Tab never reaches the demo switch")
        elif demo[0][0] not in SWITCH_ROLES:
            problems.append("address page: the demo switch is a %s" % demo[0][0])
        emblems = [n for n in tree.showing() if "emblem" in n.name.lower()]
        if len(emblems) > 1:
            problems.append("address page: the emblem is %d objects" % len(emblems))
    finally:
        stop(app)


def check_maintenance(session, program, work, problems):
    profile = tempfile.mkdtemp(dir=work)
    app, tree = start(session, program, profile, ["maintenance"])
    try:
        tree.wait(lambda n: n.getRoleName() == "push button" or n.getRoleName() == "toggle button",
                  "the maintenance tools", timeout=60)
        time.sleep(3.0)
        session.key("Escape")  # the banner that names the mode
        time.sleep(1.0)
        problems += ["maintenance: " + f for f in faults_of(tab_walk(session, tree))]
    finally:
        stop(app)


def check_lock_view(session, program, cli, work, problems):
    profile = os.path.join(work, "sample")
    made = subprocess.run([cli, "sample-profile", "--out", profile, "--people", "40", "--role", "user",
                           "--lock-code", LOCK_CODE], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if made.returncode != 0:
        raise SessionError("sample-profile: " + made.stderr)
    app, tree = start(session, program, os.path.abspath(profile))
    try:
        code = tree.wait_focus(lambda n: "lock code" in n.name.lower(), "the lock view's field", timeout=60)
        time.sleep(2.0)
        locked = tree.showing()
        reached = tab_walk(session, tree)
        problems += ["lock view: " + f for f in faults_of(reached)]
        switches = [r for r in reached if r[1].startswith("Show or hide")]
        if not switches:
            problems.append("lock view: Tab never reaches the mask switch")
        for role, name, _ in switches:
            if role not in SWITCH_ROLES:
                problems.append("lock view: the mask switch '%s' is a %s" % (name, role))
        emblems = [n for n in locked if "emblem" in n.name.lower()]
        if len(emblems) > 1:
            problems.append("lock view: the emblem is %d objects" % len(emblems))
        covered = sorted({Tree.describe(n) for n in locked if n.name in CATALOGUE_CONTROLS})
        if covered:
            problems.append("lock view: the catalogue under it is in the tree as showing: %s" % covered)
        locked_names = {n.name for n in locked if n.name}
        # Open the catalogue: what it shows must not have been in the tree
        # while the lock view covered it.
        del code
        for _ in range(4):
            focused = tree.focused()
            if focused is not None and "lock code" in focused.name.lower():
                break
            session.key("Tab", delay=0.3)
        session.type(LOCK_CODE)
        tree.wait(lambda n: n.name == "Employees", "the record list", timeout=60)
        time.sleep(2.0)
        opened = {n.name for n in tree.showing()
                  if n.name and n.getState().contains(tree.pyatspi.STATE_FOCUSABLE)}
        leaked = sorted(opened & locked_names)
        if leaked:
            problems.append("lock view: the catalogue's controls were in the tree under it: %s" % leaked)
        check_catalogue(session, tree, problems)
    finally:
        stop(app)


def check_catalogue(session, tree, problems):
    """The opened catalogue, its field column open and then shut."""
    # Today's birthdays may be announced first: a key takes their notice away.
    if any(n.getRoleName() in ("alert", "notification") or "birthday" in n.name.lower() for n in tree.showing()):
        session.key("space", delay=1.5)
    lists = [n for n in tree.showing() if n.name == "Employees"]
    if not lists:
        problems.append("catalogue: the record list is not in the tree")
    elif lists[0].getRoleName() not in LIST_ROLES:
        problems.append("catalogue: the record list is a %s" % lists[0].getRoleName())
    else:
        # The rows in view are its children, each a list item named by its record.
        rows = [lists[0].getChildAtIndex(i) for i in range(lists[0].childCount)]
        if not rows:
            problems.append("catalogue: the record list offers no rows")
        for row in rows:
            if row is None or row.getRoleName() not in ("list item", "table row", "tree item") or not row.name.strip():
                problems.append("catalogue: a row of the record list is %s" % (Tree.describe(row) if row else None))
    column_open = any(n.name == "Employee" for n in tree.showing())
    if not column_open:
        session.key("ctrl+m", delay=1.5)
    reached = tab_walk(session, tree)
    problems += ["catalogue: " + f for f in faults_of(reached)]
    icons = [r for r in reached if r[1] in FIELD_ICONS]
    if len(icons) != len(FIELD_ICONS):
        problems.append("catalogue: Tab reaches %d of the %d field icons: %s"
                        % (len(icons), len(FIELD_ICONS), [r[1] for r in icons]))
    for role, name, _ in icons:
        if role not in SWITCH_ROLES:
            problems.append("catalogue: the field icon '%s' is a %s" % (name, role))
    session.key("ctrl+m", delay=1.5)  # the column shuts
    reached = tab_walk(session, tree)
    problems += ["catalogue, column shut: " + f for f in faults_of(reached)]
    hidden = [r[1] for r in reached if r[1] in FIELD_ICONS or r[1] == "Settings"]
    if hidden:
        problems.append("catalogue, column shut: Tab reaches the hidden %s" % hidden)


def check_planted(session, planted, problems):
    """The check itself: a window with one control planted without a name."""
    app = session.start([planted])
    try:
        tree = Tree("PlantedControls", timeout=60)
        tree.wait_focus(lambda n: n.name == "Named", "the planted window")
        faults = faults_of(tab_walk(session, tree))
        if not any("without a name" in f for f in faults):
            problems.append("the check missed the control planted without a name (it found %s)" % faults)
    finally:
        stop(app)


def main():
    program, cli, planted = sys.argv[1], sys.argv[2], sys.argv[3]
    for tool in ("Xvfb", "openbox", "xdotool", "dbus-daemon", "gnome-keyring-daemon"):
        if not shutil.which(tool):
            print("accessibility tree: %s is missing (scripts/setup.sh installs it)" % tool)
            return 1
    work = tempfile.mkdtemp(prefix="quorvista-a11y-")
    problems = []
    try:
        with XSession() as session:
            check_planted(session, planted, problems)
            check_first_run(session, program, work, problems)
            check_maintenance(session, program, work, problems)
            check_lock_view(session, program, cli, work, problems)
    except SessionError as failure:
        problems.append(str(failure))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for each in problems:
        print("FAIL: " + each)
    if not problems:
        print("every control Tab reaches has a name and a role")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
