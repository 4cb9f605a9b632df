# SPDX-License-Identifier: MIT
"""Starts the wizard on a carrier image and checks, through AT-SPI, that every control has the accessible
name a screen reader announces, and that the open help menu appears under the Help button."""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

EXPECTED = [
    # (role, name) pairs that must be in the wizard's tree; hidden pages are in it too
    ("push button", "Back"),
    ("push button", "Next"),
    ("push button", "Close"),
    ("push button", "Open"),
    ("push button", "Browse"),
    ("link", "https://unquelm.example.org"),
    (None, "Image file"),
    (None, "Image preview"),
    (None, "Target folder"),
    ("password text", "Password"),
    ("progress bar", "Progress"),
    (None, "Files in the image"),
    # the pages, named after their titles
    (None, "Select Operation Mode"),
    (None, "Select Image File"),
    (None, "Files In Quelmed Image"),
    (None, "Target Directory"),
    ("check box", "Clean the file"),
]
MENU_ITEMS = ["Help", "Support", "About"]


def walk(node, depth=0, out=None):
    out = [] if out is None else out
    if node is None:
        return out
    out.append((depth, node))
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1, out)
    return out


def find_app(name, timeout=30):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.5)
    return None


def describe(node):
    return "%s %r" % (node.getRoleName(), node.name)


def main():
    program = sys.argv[1]
    image = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "image.png")
    wizard = subprocess.Popen([program, os.path.abspath(image)])
    failures = []
    try:
        app = find_app("UnQuelm") or find_app("unquelm", 5)
        if app is None:
            print("the wizard did not appear on the accessibility bus")
            return 1
        time.sleep(1)
        nodes = walk(app)
        for depth, node in nodes:
            print("  " * depth + describe(node))
        seen = {(node.getRoleName(), node.name) for _, node in nodes}
        names = {node.name for _, node in nodes}
        for role, name in EXPECTED:
            if (role is None and name not in names) or (role is not None and (role, name) not in seen):
                failures.append("missing: %s %r" % (role or "any role", name))
        # every focusable control has a name
        for _, node in nodes:
            if node.getState().contains(pyatspi.STATE_FOCUSABLE) and not node.name:
                failures.append("focusable without a name: " + describe(node))

        help_buttons = [n for _, n in nodes if n.name == "Help" and n.getRoleName() != "menu item"]
        if not help_buttons:
            failures.append("no Help button")
        else:
            button = help_buttons[0]
            action = button.queryAction()
            action.doAction(0)
            time.sleep(1)
            menu_nodes = walk(button)
            for depth, node in menu_nodes:
                print("  " * depth + describe(node))
            menus = [n for _, n in menu_nodes if n.getRoleName() in ("popup menu", "menu")]
            if not menus or menus[0].name != "Help menu":
                failures.append("the open help menu is not under the Help button")
            items = [n.name for _, n in menu_nodes if n.getRoleName() == "menu item"]
            if items != MENU_ITEMS:
                failures.append("help menu items %r, expected %r" % (items, MENU_ITEMS))
    finally:
        wizard.terminate()
        wizard.wait(10)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
