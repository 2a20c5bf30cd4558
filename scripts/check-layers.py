#!/usr/bin/env python3
"""Fails when an include runs up the program's layers.

The core library is layered: the platform seams at the bottom, the texts on
them, then the secrets, then the local files and the database, then the flows that import,
exchange and show the directory, and on top the services that tie them together. An area may include its own headers and
those of the areas below it, never those above. The core links QtCore only,
so no core file may include a QtGui or QtWidgets header. In the GUI the shell
is the host every frame sits on: it never includes a frame folder, and one
frame folder never includes another.

Above the core, each part of src/ may include what this table says and
nothing else of the tree (Qt and system headers aside):

  src/gui      the core (any area) and its own folders as above
  src/app      the core and the GUI's shell (frames come through the shell's
               registry, never by name)
  src/cli      the core and the tooling; QtCore only, like the core
  src/tooling  the core; QtCore only, like the core

Nothing but src/cli and the tests includes the tooling: the loopback server
and the demonstration site are no part of the desktop program.

Usage: check-layers.py [SOURCE_ROOT]   (the folder that holds src/)
Prints every offending include as FILE:LINE: message and exits 1 when there
is one, 0 otherwise.
"""

import os
import re
import sys

# What each core area may include besides itself.
CORE_ALLOWED = {
    "platform": set(),
    "text": {"platform"},
    "qr": {"text", "platform"},
    "security": {"text", "platform"},
    "files": {"text", "platform", "security"},
    "database": {"text", "platform", "security"},
    "catalogue": {"text", "platform", "security", "files", "database"},
    "import": {"text", "platform", "security", "files", "database"},
    "exchange": {"text", "platform", "security", "files", "database"},
    "onboarding": {"text", "platform", "security", "files", "database", "exchange"},
    "services": {"text", "platform", "security", "files", "database", "qr", "catalogue", "import",
                 "exchange", "onboarding"},
}

# GUI folders that hold frames: below them only the shell and the controls.
GUI_FRAME_AREAS = {"catalogue", "onboarding", "administration", "settings"}
GUI_BASE_AREAS = {"shell", "qr"}

# Qt modules whose headers the core may not use.
FORBIDDEN_QT_MODULES = ("QtGui", "QtWidgets", "QtSvg", "QtDBus", "QtNetwork", "QtConcurrent")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def qt_class_headers():
    """The class headers (QColor, QWidget, ...) of the forbidden Qt modules."""
    names = {}
    for root in ("/usr/include/x86_64-linux-gnu/qt6", "/usr/include/aarch64-linux-gnu/qt6",
                 "/usr/include/qt6"):
        for module in FORBIDDEN_QT_MODULES:
            folder = os.path.join(root, module)
            if not os.path.isdir(folder):
                continue
            for entry in os.listdir(folder):
                if entry.startswith("Q") and "." not in entry:
                    names.setdefault(entry, module)
    # Qt Core has headers of the same name in a few cases; those stay allowed.
    core = set()
    for root in ("/usr/include/x86_64-linux-gnu/qt6", "/usr/include/aarch64-linux-gnu/qt6",
                 "/usr/include/qt6"):
        folder = os.path.join(root, "QtCore")
        if os.path.isdir(folder):
            core.update(os.listdir(folder))
    return {name: module for name, module in names.items() if name not in core}


def source_files(folder):
    for root, _dirs, files in os.walk(folder):
        for name in sorted(files):
            if name.endswith((".h", ".cpp", ".hpp", ".cc")):
                yield os.path.join(root, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as handle:
        for number, line in enumerate(handle, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


def check_part(source_root, part, allowed, qt_headers):
    """The includes of src/PART: each quoted include with a folder must name
    a core header (when "core" is allowed), a GUI shell header (when "shell"
    is), a tooling header (when "tooling" is) or a file of the part itself.
    With qt_headers the part is QtCore only, like the core."""
    problems = []
    folder = os.path.join(source_root, "src", part)
    core = os.path.join(source_root, "src", "core")
    gui = os.path.join(source_root, "src", "gui")
    if not os.path.isdir(folder):
        return problems
    for path in source_files(folder):
        for number, kind, target in includes(path):
            where = f"{os.path.relpath(path, source_root)}:{number}"
            if kind == "<":
                if qt_headers is not None:
                    module = target.split("/")[0]
                    if module in FORBIDDEN_QT_MODULES:
                        problems.append(f"{where}: src/{part} includes {module} ({target})")
                    elif target in qt_headers:
                        problems.append(f"{where}: src/{part} includes {qt_headers[target]} ({target})")
                continue
            if "/" not in target:
                continue
            head = target.split("/")[0]
            if os.path.exists(os.path.join(folder, target)):
                continue
            if head == "tooling":
                if "tooling" not in allowed:
                    problems.append(f"{where}: src/{part} includes the tooling ({target})")
                continue
            in_core = os.path.exists(os.path.join(core, target))
            in_gui = os.path.exists(os.path.join(gui, target))
            if in_core and not in_gui:
                if "core" not in allowed:
                    problems.append(f"{where}: src/{part} includes the core ({target})")
            elif head == "shell" and "shell" in allowed:
                continue
            elif head in GUI_FRAME_AREAS and not in_core:
                problems.append(f"{where}: src/{part} includes the frame folder {head} ({target})")
            elif in_gui or head in GUI_BASE_AREAS or head == "gui":
                problems.append(f"{where}: src/{part} includes the GUI ({target})")
            elif head in CORE_ALLOWED and "core" not in allowed:
                problems.append(f"{where}: src/{part} includes the core ({target})")
    return problems


def check(source_root):
    problems = []
    core = os.path.join(source_root, "src", "core")
    gui = os.path.join(source_root, "src", "gui")
    qt_headers = qt_class_headers()

    for path in source_files(core):
        area = os.path.relpath(path, core).split(os.sep)[0]
        allowed = CORE_ALLOWED.get(area)
        for number, kind, target in includes(path):
            where = f"{os.path.relpath(path, source_root)}:{number}"
            if kind == "<":
                module = target.split("/")[0]
                if module in FORBIDDEN_QT_MODULES:
                    problems.append(f"{where}: the core includes {module} ({target})")
                elif target in qt_headers:
                    problems.append(f"{where}: the core includes {qt_headers[target]} ({target})")
                continue
            head = target.split("/")[0] if "/" in target else None
            if head is None:
                continue
            # A folder name may exist on both sides (catalogue, onboarding):
            # what the core holds itself is a core include.
            in_core = os.path.exists(os.path.join(core, target))
            if not in_core and (head in ("shell", "onboarding", "administration", "settings")
                                or target.startswith("gui/")):
                problems.append(f"{where}: the core includes the GUI ({target})")
                continue
            if head == "tooling":
                problems.append(f"{where}: the core includes the tooling ({target})")
                continue
            if allowed is None or head == area or head not in CORE_ALLOWED:
                continue
            if head not in allowed:
                problems.append(f"{where}: {area} includes {target}, an area above it")

    if os.path.isdir(gui):
        for path in source_files(gui):
            area = os.path.relpath(path, gui).split(os.sep)[0]
            for number, kind, target in includes(path):
                if kind != '"' or "/" not in target:
                    continue
                head = target.split("/")[0]
                where = f"{os.path.relpath(path, source_root)}:{number}"
                if head == "tooling":
                    problems.append(f"{where}: the GUI includes the tooling ({target})")
                    continue
                # A core header of a folder named like a frame folder is no frame.
                if os.path.exists(os.path.join(core, target)) and not os.path.exists(os.path.join(gui, target)):
                    continue
                if area in GUI_BASE_AREAS and head in GUI_FRAME_AREAS:
                    problems.append(f"{where}: {area} includes the frame folder {head} ({target})")
                elif area in GUI_FRAME_AREAS and head in GUI_FRAME_AREAS and head != area:
                    problems.append(f"{where}: the frame folder {area} includes {head} ({target})")

    problems += check_part(source_root, "app", {"core", "shell"}, qt_headers=None)
    problems += check_part(source_root, "cli", {"core", "tooling"}, qt_headers=qt_headers)
    problems += check_part(source_root, "tooling", {"core", "tooling"}, qt_headers=qt_headers)
    return problems


def main():
    source_root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    source_root = os.path.abspath(source_root)
    if not os.path.isdir(os.path.join(source_root, "src")):
        print(f"check-layers: no src folder in {source_root}", file=sys.stderr)
        return 2
    problems = check(source_root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layers: {len(problems)} include(s) run against the layers")
        return 1
    print("check-layers: every include runs down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
