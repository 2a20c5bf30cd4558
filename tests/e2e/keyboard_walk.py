#!/usr/bin/env python3
"""A newcomer's first session by keyboard alone, in a real X server.

From an empty profile: the agreement (End, Tab, Return), the demo switch
(Tab, Space), the user's notice, the demo account's sign-in, the lock code
typed twice, the birthday notice when today has one, a search, a record
card, and Alt+F4. Only keys a keyboard user presses, through xdotool; what
has the focus is read the way a screen reader reads it (AT-SPI). The demo
profile is gone once the program has ended.

usage: keyboard_walk.py QUORVISTA QUORVISTA-CLI
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import SessionError, Tree, XSession  # noqa: E402

LOCK_CODE = "lantern-7-river"
# A switch says it is one, and whether it is on (the toolkit's bridge has no
# toggle button of its own: a check box is how it says a two-state control).
SWITCH_ROLES = ("toggle button", "check box")


def role(node):
    return node.getRoleName()


def named(text):
    return lambda node: node.name == text


def starts(text):
    return lambda node: node.name.startswith(text)


def is_field(node):
    return role(node) in ("text", "password text", "entry")


def start_demo_site(cli, folder):
    started = subprocess.run([cli, "demo-site", "start", "--folder", folder],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=900)
    if started.returncode != 0:
        raise SessionError("the demo site did not start: " + started.stderr)
    site = {}
    for line in started.stdout.splitlines():
        name, _, value = line.partition("=")
        if name in ("QUORVISTA_CONNECT_TO", "QUORVISTA_CA_FILE"):
            site[name] = value
    return site


def walk(session, program, site, profile):
    app = session.start([program], env=dict(site, XDG_DATA_HOME=profile))
    step = "start"
    try:
        tree = Tree("Quorvista", timeout=120)
        # The agreement: read to its end, then Accept by Tab and Return.
        step = "agreement"
        tree.wait_focus(starts("USER AGREEMENT"), "the agreement's text", timeout=60)
        accept = tree.wait(lambda n: n.name == "Accept" and role(n) == "push button", "Accept")
        assert not tree.enabled(accept), "Accept usable before the text was read"
        session.key("End")
        tree.wait(lambda n: n.name == "Accept" and tree.enabled(n), "Accept to wake")
        session.key("Tab")
        tree.wait_focus(named("Accept"), "Accept")
        session.key("Return")

        # The address: Tab to the demo switch, Space, then Continue.
        step = "demo switch"
        tree.wait_focus(lambda n: is_field(n) and n.name == "Website address", "the address field", timeout=30)
        time.sleep(1.0)  # the field becomes writable once its button has arrived
        session.key("Tab")
        switch = tree.wait_focus(named("Demo mode"), "the demo switch")
        assert role(switch) in SWITCH_ROLES, "the demo switch is a %s" % role(switch)
        session.key("space")
        tree.wait_focus(lambda n: n.name == "Continue" and role(n) == "push button", "Continue after demo mode")
        session.key("Return")

        # The user's notice, read and continued by keys.
        step = "notice"
        tree.wait_focus(starts("DEAR USER"), "the user's notice", timeout=60)
        session.key("End")
        tree.wait(lambda n: n.name == "Continue" and role(n) == "push button" and tree.enabled(n),
                  "the notice's Continue to wake")
        session.key("Tab")
        tree.wait_focus(named("Continue"), "the notice's Continue")
        session.key("Return")

        # The sign-in: the demo account is filled in and Continue has the focus.
        step = "sign-in"
        tree.wait_focus(lambda n: n.name == "Continue" and tree.enabled(n), "the sign-in's Continue", timeout=30)
        time.sleep(1.0)
        session.key("Return")

        # The lock-code step's banner goes with Escape, and the setup goes on:
        # the code typed next lands in the lock-code field.
        step = "lock code"
        tree.wait_focus(lambda n: "secure code" in n.name, "the lock-code banner", timeout=90)
        time.sleep(0.6)
        session.key("Escape")
        tree.wait_focus(lambda n: is_field(n) and n.name == "Lock code", "the lock-code field")
        assert app.poll() is None, "Escape on the banner ended the program"
        time.sleep(1.0)
        session.type(LOCK_CODE)
        session.key("Return")

        # The lock view asks for the code once more; the directory opens.
        step = "lock view"
        time.sleep(3.0)  # the catalogue comes in over the step
        tree.wait_focus(lambda n: is_field(n) and "lock code" in n.name.lower(), "the lock view's code field",
                        timeout=60)
        time.sleep(1.5)
        session.type(LOCK_CODE)

        # Today's birthdays, when the directory has some, go with Escape.
        step = "birthday notice"
        deadline = time.time() + 20
        while time.time() < deadline:
            focused = tree.focused()
            name = focused.name if focused is not None else ""
            if name.startswith("Today"):
                session.key("Escape")
                tree.wait_focus(lambda n: not n.name.startswith("Today"), "the focus after the birthday notice")
                break
            if focused is not None and role(focused) in ("list", "table", "tree table", "list box"):
                break
            if focused is not None and name == "Search":
                break
            time.sleep(0.3)

        # A search: Ctrl+F, a name, Down to the first hit, Return for its card.
        step = "search"
        # The opened list gives the search field the focus; elsewhere Ctrl+F
        # brings it there.
        focused = tree.focused()
        if focused is None or not is_field(focused):
            session.key("ctrl+f")
        tree.wait_focus(is_field, "the search field")
        session.type("a")
        time.sleep(1.0)
        session.key("Down")
        time.sleep(0.5)
        session.key("Return")
        step = "record card"
        card = tree.wait_focus(lambda n: n.name.startswith("Employee "), "the record card", timeout=20).name
        session.key("Escape")
        tree.wait_focus(lambda n: n.name != card, "the focus after the card")

        # Alt+F4 ends the demonstration session.
        step = "Alt+F4"
        session.key("alt+F4")
        try:
            app.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise SessionError("Alt+F4 did not end the program")
    except (SessionError, AssertionError) as failure:
        output = b""
        if app.poll() is not None:
            output = app.stdout.read() or b""
        raise SessionError("at %s: %s%s" % (step, failure,
                                            ("\nprogram output:\n" + output.decode(errors="replace"))
                                            if output else "")) from None
    return app.returncode


def main():
    program, cli = sys.argv[1], sys.argv[2]
    for tool in ("Xvfb", "openbox", "xdotool", "dbus-daemon", "gnome-keyring-daemon"):
        if not shutil.which(tool):
            print("keyboard walk: %s is missing (scripts/setup.sh installs it)" % tool)
            return 1
    work = tempfile.mkdtemp(prefix="quorvista-demo-", dir="/tmp")
    os.chmod(work, 0o755)  # the site's server account walks down to its roots
    profile = os.path.join(work, "profile")
    os.makedirs(profile)
    site_folder = os.path.join(work, "site")
    try:
        site = start_demo_site(cli, site_folder)
        with XSession() as session:
            walk(session, program, site, profile)
        left = os.path.join(profile, "Quorvista")
        if os.path.exists(left) and os.listdir(left):
            print("FAIL: the demo profile is left behind: %s" % sorted(os.listdir(left)))
            return 1
        print("the keyboard walk reached the end; the profile is gone")
        return 0
    except SessionError as failure:
        print("FAIL: %s" % failure)
        return 1
    finally:
        subprocess.run([cli, "demo-site", "stop", "--folder", site_folder],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
