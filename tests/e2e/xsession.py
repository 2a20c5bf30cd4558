"""A private desktop for the program: Xvfb on a display of its own, openbox
as window manager, a private D-Bus session bus (which starts the AT-SPI bus
on demand) with a logged-in keyring on it, xdotool for the keys a person presses, and AT-SPI to see what
the program shows and where its focus is.

Everything started here is stopped again when the session ends, however it
ends; nothing of the user's own desktop is touched.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time


class SessionError(Exception):
    pass


class XSession:
    """with XSession() as session: session.env is the environment for programs
    on the private display and bus."""

    def __init__(self, width=1280, height=1024):
        self.width, self.height = width, height
        self.processes = []
        self.root = tempfile.mkdtemp(prefix="quorvista-x-")
        self.env = {}

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _spawn(self, args, **kwargs):
        process = subprocess.Popen(args, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def _start(self):
        runtime = os.path.join(self.root, "runtime")
        home = os.path.join(self.root, "home")
        os.makedirs(runtime, mode=0o700)
        os.makedirs(home)
        read, write = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write), "-screen", "0",
                     "%dx%dx24" % (self.width, self.height), "-nolisten", "tcp", "-noreset"],
                    pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        display = b""
        deadline = time.time() + 20
        while not display.endswith(b"\n"):
            if time.time() > deadline:
                raise SessionError("Xvfb did not start")
            chunk = os.read(read, 16)
            if not chunk:
                raise SessionError("Xvfb ended at start")
            display += chunk
        os.close(read)
        env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                     "SESSION_MANAGER", "XAUTHORITY"):
            env.pop(name, None)
        env.update({
            "DISPLAY": ":" + display.decode().strip(),
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        })
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise SessionError("the session bus did not start")
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        self._start_keyring(env)
        # Qt's bridge to screen readers is on whether or not one runs.
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"
        env["GTK_A11Y"] = "none"
        self.env = env
        self._spawn(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # This process reads the tree through the same bus.
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[name] = env[name]
        self.wait_for_window_manager()

    def _start_keyring(self, env):
        """The desktop's keyring, logged in as at a real login, with its
        keyrings in the private home. Without it the bus would start one on
        demand that has no login keyring and asks for one in a prompt window."""
        keyring = self._spawn(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                              env=env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        keyring.stdin.write(b"session-login-password")
        keyring.stdin.close()
        deadline = time.time() + 20
        while time.time() < deadline:
            owner = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                    "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                    "string:org.freedesktop.secrets"],
                                   env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            if "boolean true" in owner.stdout:
                return
            if keyring.poll() is not None:
                break
            time.sleep(0.1)
        raise SessionError("gnome-keyring-daemon did not take the Secret Service")

    def wait_for_window_manager(self):
        """Until openbox manages the screen (it names itself on the root
        window), so that new windows get the focus."""
        deadline = time.time() + 30
        while time.time() < deadline:
            probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            if "window id" in probe.stdout:
                return
            time.sleep(0.2)
        raise SessionError("openbox did not start")

    def start(self, args, env=None):
        """Starts a program on the private display; it is ended with the session."""
        full = dict(self.env)
        full.update(env or {})
        return self._spawn(args, env=full, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def key(self, *keys, delay=0.35):
        """Presses keys as a person does (xdotool names: Return, Tab, alt+F4...)."""
        for each in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", each], env=self.env, check=True)
            time.sleep(delay)

    def type(self, text, delay=0.35):
        subprocess.run(["xdotool", "type", "--delay", "60", text], env=self.env, check=True)
        time.sleep(delay)

    def screenshot(self, path):
        """The whole screen as PNG, when ImageMagick's import is at hand (a developer aid)."""
        if shutil.which("import"):
            subprocess.run(["import", "-window", "root", path], env=self.env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait()
        self.processes = []
        shutil.rmtree(self.root, ignore_errors=True)


class Tree:
    """The program's accessibility tree as AT-SPI shows it to a screen reader."""

    def __init__(self, application_name, timeout=30):
        import pyatspi  # after the session: it connects to the bus it finds then
        self.pyatspi = pyatspi
        self.name = application_name
        self.app = None
        deadline = time.time() + timeout
        while self.app is None:
            if time.time() > deadline:
                raise SessionError("%s never appeared on the accessibility bus" % application_name)
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                child = desktop.getChildAtIndex(index)
                if child is not None and child.name == application_name:
                    self.app = child
            if self.app is None:
                time.sleep(0.3)

    def showing(self):
        """Every object a screen reader can reach now: shown on screen, with its parents."""
        states = self.pyatspi
        found = []

        def walk(node, depth):
            if node is None or depth > 60:
                return
            try:
                state = node.getState()
                count = node.childCount
            except Exception:
                return
            if node is not self.app and not state.contains(states.STATE_SHOWING):
                return
            found.append(node)
            for index in range(count):
                try:
                    walk(node.getChildAtIndex(index), depth + 1)
                except Exception:
                    pass

        walk(self.app, 0)
        return found

    def focused(self):
        for node in self.showing():
            try:
                if node.getState().contains(self.pyatspi.STATE_FOCUSED):
                    return node
            except Exception:
                pass
        return None

    @staticmethod
    def describe(node):
        if node is None:
            return "nothing"
        try:
            return "%s '%s'" % (node.getRoleName(), node.name)
        except Exception:
            return "a vanished object"

    def wait_focus(self, test, what, timeout=30):
        """Waits until the focused object passes test(node); returns it."""
        deadline = time.time() + timeout
        node = None
        while time.time() < deadline:
            node = self.focused()
            try:
                if node is not None and test(node):
                    return node
            except Exception:
                pass
            time.sleep(0.25)
        raise SessionError("waited for the focus on %s; it is on %s" % (what, self.describe(node)))

    def wait(self, test, what, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for node in self.showing():
                try:
                    if test(node):
                        return node
                except Exception:
                    pass
            time.sleep(0.3)
        raise SessionError("waited for %s" % what)

    def enabled(self, node):
        return node.getState().contains(self.pyatspi.STATE_SENSITIVE)

    def checked(self, node):
        return node.getState().contains(self.pyatspi.STATE_CHECKED) or \
            node.getState().contains(self.pyatspi.STATE_PRESSED)
