#!/usr/bin/env python3
"""The layer check on small planted trees: each planted include must be
reported with its file and line, and a tree that only includes downwards
must pass."""

import os
import subprocess
import sys
import tempfile

CHECKER = sys.argv[1]

# (file, include line, expected to be reported)
CASES = [
    ("src/core/text/Planted.cpp", '#include "files/DataFolder.h"', True),
    ("src/core/security/Planted.cpp", '#include "exchange/WebClient.h"', True),
    ("src/core/files/Planted.cpp", '#include "database/Datamodule.h"', True),
    ("src/core/platform/Planted.cpp", '#include "text/LocalizedText.h"', True),
    ("src/core/database/Planted.cpp", "#include <QColor>", True),
    ("src/core/import/Planted.cpp", "#include <QtWidgets/QWidget>", True),
    ("src/core/exchange/Planted.cpp", '#include "shell/TfQuorvista.h"', True),
    ("src/gui/shell/Planted.cpp", '#include "catalogue/TfCatalog.h"', True),
    ("src/gui/qr/Planted.cpp", '#include "settings/TfRegulator.h"', True),
    ("src/gui/onboarding/Planted.cpp", '#include "catalogue/TfCatalog.h"', True),
    # The tooling is for the command-line program and the tests alone.
    ("src/core/services/Planted.cpp", '#include "tooling/DemoSite.h"', True),
    ("src/gui/catalogue/Planted.cpp", '#include "tooling/LoopbackServer.h"', True),
    ("src/app/Planted.cpp", '#include "tooling/DemoSite.h"', True),
    # The program reaches frames through the shell, never by name.
    ("src/app/Planted.cpp", '#include "catalogue/TfCatalog.h"', True),
    # The command-line program and the tooling link QtCore only.
    ("src/cli/Planted.cpp", '#include "shell/TfQuorvista.h"', True),
    ("src/cli/Planted.cpp", "#include <QWidget>", True),
    ("src/tooling/Planted.cpp", '#include "settings/TfRegulator.h"', True),
    ("src/tooling/Planted.cpp", "#include <QtGui/QImage>", True),
    # Downward includes are the rule.
    ("src/core/exchange/Fine.cpp", '#include "database/Datamodule.h"', False),
    ("src/core/files/Fine.cpp", '#include "security/KeyStore.h"', False),
    ("src/core/text/Fine.cpp", "#include <QString>", False),
    ("src/core/text/Fine2.cpp", '#include "platform/Clock.h"', False),
    ("src/gui/catalogue/Fine.cpp", '#include "shell/TFrame.h"', False),
    ("src/gui/onboarding/Fine.cpp", '#include "qr/QRD2D.h"', False),
    ("src/gui/shell/Fine.cpp", "#include <QWidget>", False),
    # The GUI may use any area of the core.
    ("src/gui/settings/Fine.cpp", '#include "files/SettingsFile.h"', False),
    ("src/gui/catalogue/Fine2.cpp", '#include "import/ImportState.h"', False),
    ("src/app/Fine.cpp", '#include "shell/TfQuorvista.h"', False),
    ("src/app/Fine2.cpp", '#include "services/Installation.h"', False),
    ("src/cli/Fine.cpp", '#include "tooling/DemoSite.h"', False),
    ("src/cli/Fine2.cpp", '#include "services/Installation.h"', False),
    ("src/tooling/Fine.cpp", '#include "exchange/WebClient.h"', False),
]


def run(tree):
    return subprocess.run([sys.executable, CHECKER, tree], capture_output=True, text=True)


def plant(tree, path, line):
    full = os.path.join(tree, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as handle:
        handle.write("// planted\n" + line + "\n")


failures = []
for path, line, reported in CASES:
    with tempfile.TemporaryDirectory() as tree:
        os.makedirs(os.path.join(tree, "src", "core", "text"))
        plant(tree, path, line)
        result = run(tree)
        found = f"{path}:2:" in result.stdout
        if reported and (result.returncode != 1 or not found):
            failures.append(f"not reported: {path}: {line}\n{result.stdout}")
        if not reported and (result.returncode != 0 or found):
            failures.append(f"reported wrongly: {path}: {line}\n{result.stdout}")

# All the downward cases together in one tree pass as a whole.
with tempfile.TemporaryDirectory() as tree:
    for path, line, reported in CASES:
        if not reported:
            plant(tree, path, line)
    result = run(tree)
    if result.returncode != 0:
        failures.append("a tree of downward includes failed:\n" + result.stdout)

for failure in failures:
    print(failure)
print(f"{len(CASES) + 1 - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
