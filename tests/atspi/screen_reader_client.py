#!/usr/bin/env python3
"""Takes attempts of the test over AT-SPI alone, as a screen reader user does.

Starts the program, then for every attempt chooses a variant, answers part one
by the radio buttons' actions, types part two's answers through EditableText
and presses each page's button. Right after every press, and until the windows
have switched, it walks the whole accessible tree of every window that reports
itself showing, with no pause, as Orca does at each window change. The
program must stay alive and the start window must post the result that the
answers earn.

Usage: screen_reader_client.py PROGRAM ANSWER_SHEET_JSON

The answer sheet is the JSON that the build writes from tests/common/AnswerSheet.h.
Exit code: 0 passed, 1 failed.
"""

import json
import os
import subprocess
import sys
import time
import traceback

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from processes import stop_process  # noqa: E402

APP_NAME = "geography-test"
STARTUP_SECONDS = 60
SWITCH_SECONDS = 20
QUESTION_COUNT = 15
OPTION_COUNT = 4
CAPITAL_COUNT = 4
WRITTEN_COUNT = 11
ROUNDS = 4  # of the three variants, three window switches an attempt

# What each variant's attempt answers and what it must earn. Positions are
# zero-based indices into the answer sheet's items.
#   wrong_choice: questions answered with an option other than the keyed one
#   unanswered:   questions left without a choice
#   capital_typed: capital rows given a text that is not the capital
#   capital_untouched: capital rows left showing their prompt
#   written_wrong / written_empty: written items given a wrong text / left empty
PLANS = {
    1: dict(wrong_choice=[], unanswered=[], capital_typed={}, capital_untouched=[],
            written_wrong={}, written_empty=[], grade="Ваша оценка 5", points="(41 баллов)"),
    2: dict(wrong_choice=[0, 7, 14], unanswered=[], capital_typed={1: "Осло"}, capital_untouched=[],
            written_wrong={}, written_empty=[5], grade="Ваша оценка 4", points="(35 баллов)"),
    3: dict(wrong_choice=[], unanswered=[2, 4, 6, 8, 10], capital_typed={}, capital_untouched=[0, 3],
            written_wrong={0: "Самоопределени"}, written_empty=[10],
            grade="Ваша оценка 3", points="(30 баллов)"),
}


class Failure(Exception):
    pass


def read_answer_sheet(path):
    """The keyed positions, capitals and written forms of the three variants, by number."""
    with open(path, encoding="utf-8") as data:
        variants = json.load(data)["variants"]
    sheet = {}
    for number, variant in enumerate(variants, start=1):
        if (len(variant["keyed"]) != QUESTION_COUNT or len(variant["capitals"]) != CAPITAL_COUNT
                or len(variant["written"]) != WRITTEN_COUNT or not all(variant["written"])):
            raise Failure("variant %d of the answer sheet %s does not have the expected shape"
                          % (number, path))
        sheet[number] = dict(keyed=variant["keyed"], capitals=variant["capitals"],
                             written=variant["written"])
    if sorted(sheet) != [1, 2, 3]:
        raise Failure("the answer sheet %s does not hold three variants" % path)
    return sheet


class Client:
    def __init__(self, program):
        self.program = program
        self.app = None
        self.walked = 0
        self.switches = 0

    def check_alive(self):
        code = self.program.poll()
        if code is not None:
            raise Failure("the program died (exit status %d)" % code)

    def find_app(self):
        deadline = time.monotonic() + STARTUP_SECONDS
        while time.monotonic() < deadline:
            self.check_alive()
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == APP_NAME:
                    self.app = app
                    return
            time.sleep(0.1)
        raise Failure("the program did not appear on the accessibility bus")

    def showing_windows(self):
        windows = []
        for i in range(self.app.childCount):
            window = self.app.getChildAtIndex(i)
            if window is not None and window.getState().contains(pyatspi.STATE_SHOWING):
                windows.append(window)
        return windows

    def walk(self, node, roles):
        """Reads what a screen reader reads of every object below node."""
        self.walked += 1
        node.name
        node.description
        role = node.getRole()
        roles[role] = roles.get(role, 0) + 1
        node.getState()
        node.getIndexInParent()
        node.getRelationSet()
        try:
            text = node.queryText()
        except NotImplementedError:
            text = None
        if text is not None:
            text.getText(0, text.characterCount)
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                self.walk(child, roles)

    def walk_showing(self):
        """Walks every showing window; returns the kinds of the showing windows."""
        kinds = []
        for window in self.showing_windows():
            roles = {}
            self.walk(window, roles)
            if pyatspi.ROLE_COMBO_BOX in roles:
                kinds.append("two")
            elif roles.get(pyatspi.ROLE_RADIO_BUTTON, 0) >= QUESTION_COUNT * OPTION_COUNT:
                kinds.append("one")
            else:
                kinds.append("start")
        return kinds

    def window(self, kind):
        """The one showing window, which must be of the given kind."""
        kinds = self.walk_showing()
        if kinds != [kind]:
            raise Failure("expected the %s window alone showing, found %s" % (kind, kinds))
        return self.showing_windows()[0]

    def press_and_walk(self, button, next_kind):
        """Presses the button and walks the showing windows until only next_kind shows."""
        button.queryAction().doAction(0)
        deadline = time.monotonic() + SWITCH_SECONDS
        while True:
            try:
                kinds = self.walk_showing()
            except Exception:
                # An object may go away while it is read; only a dead program fails.
                self.check_alive()
                kinds = None
            self.check_alive()
            if kinds == [next_kind]:
                self.switches += 1
                return
            if time.monotonic() > deadline:
                raise Failure("the window did not switch to %s (showing: %s)" % (next_kind, kinds))


def find_all(node, role):
    found = []
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        if child.getRole() == role:
            found.append(child)
        found.extend(find_all(child, role))
    return found


def push_button(window):
    buttons = find_all(window, pyatspi.ROLE_PUSH_BUTTON)
    if len(buttons) != 1:
        raise Failure("expected one push button in the window, found %d" % len(buttons))
    return buttons[0]


def set_text(node, text):
    editable = node.queryEditableText()
    if not editable.setTextContents(text):
        raise Failure("setting the text %r was refused" % text)


def label_texts(window):
    return [label.name for label in find_all(window, pyatspi.ROLE_LABEL)]


def take_attempt(client, variant, sheet, plan):
    start = client.window("start")
    options = find_all(start, pyatspi.ROLE_RADIO_BUTTON)
    if len(options) != 3:
        raise Failure("expected three variant buttons, found %d" % len(options))
    options[variant - 1].queryAction().doAction(0)
    client.press_and_walk(push_button(start), "one")

    one = client.window("one")
    groups = [g for g in find_all(one, pyatspi.ROLE_PANEL)
              if len(find_all(g, pyatspi.ROLE_RADIO_BUTTON)) == OPTION_COUNT]
    if len(groups) != QUESTION_COUNT:
        raise Failure("expected %d question groups, found %d" % (QUESTION_COUNT, len(groups)))
    for q, group in enumerate(groups):
        if q in plan["unanswered"]:
            continue
        keyed = sheet["keyed"][q] - 1
        choice = (keyed + 1) % OPTION_COUNT if q in plan["wrong_choice"] else keyed
        find_all(group, pyatspi.ROLE_RADIO_BUTTON)[choice].queryAction().doAction(0)
    client.press_and_walk(push_button(one), "two")

    two = client.window("two")
    boxes = find_all(two, pyatspi.ROLE_COMBO_BOX)
    if len(boxes) != CAPITAL_COUNT:
        raise Failure("expected %d capital boxes, found %d" % (CAPITAL_COUNT, len(boxes)))
    for row, box in enumerate(boxes):
        if row in plan["capital_untouched"]:
            continue
        text = plan["capital_typed"].get(row, sheet["capitals"][row])
        set_text(find_all(box, pyatspi.ROLE_TEXT)[0], text)
    fields = [f for f in find_all(two, pyatspi.ROLE_TEXT)
              if f.parent.getRole() != pyatspi.ROLE_COMBO_BOX]
    if len(fields) != WRITTEN_COUNT:
        raise Failure("expected %d answer fields, found %d" % (WRITTEN_COUNT, len(fields)))
    for item, field in enumerate(fields):
        if item in plan["written_empty"]:
            continue
        forms = sheet["written"][item]
        set_text(field, plan["written_wrong"].get(item, forms[item % len(forms)]))
    client.press_and_walk(push_button(two), "start")

    texts = label_texts(client.window("start"))
    for expected in (plan["grade"], plan["points"]):
        # The grade label names the whole result for a screen reader.
        if not any(expected in text for text in texts):
            raise Failure("variant %d: the start window does not show %r (its labels: %s)"
                          % (variant, expected, texts))


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program_path, sheet_path = sys.argv[1], sys.argv[2]
    sheet = read_answer_sheet(sheet_path)

    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    # The accessibility bus and its registry are up before the program
    # starts, as on a desktop where a screen reader runs.
    pyatspi.Registry.getDesktop(0).childCount
    program = subprocess.Popen([program_path], env=env)
    client = Client(program)
    try:
        client.find_app()
        for round_number in range(ROUNDS):
            for variant in (1, 2, 3):
                take_attempt(client, variant, sheet[variant], PLANS[variant])
                print("round %d, variant %d: result posted, %d window switches so far"
                      % (round_number + 1, variant, client.switches), flush=True)
        client.check_alive()
    except Exception as error:
        # A dead program is the finding, whatever call noticed it first.
        try:
            client.check_alive()
        except Failure as death:
            error = death
        if not isinstance(error, Failure):
            traceback.print_exc()
        print("FAIL after %d window switches: %s" % (client.switches, error), flush=True)
        return 1
    finally:
        stop_process(program)
    print("passed: %d window switches, %d objects read" % (client.switches, client.walked), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
