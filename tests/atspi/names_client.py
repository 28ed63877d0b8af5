#!/usr/bin/env python3
"""Reads, over AT-SPI, what a screen reader hears of every answer control.

Starts the program after the accessibility bus is up, opens each page in
turn, and prints one table row per control of each variant: the two pages,
the fifteen question groups and their options, the four capital boxes, the
eleven answer fields and the map; each row is checked against what the
program promises a screen reader (the task's heading on a task's first
control, descriptions named whole from their first line, map fields named by
their mark and described in words, options not labelled by their group).

Usage: names_client.py PROGRAM [ANSWER_SHEET, unused]
Exit code: 0 passed, 1 failed.
"""

import os
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from processes import stop_process  # noqa: E402

APP_NAME = "geography-test"
STARTUP_SECONDS = 60
CAPITAL_HEADING = "1. Установите соответствие между страной и ее столицей:"
TERM_HEADING = "2. Определите термины:"
# As a screen reader is to say them: drawn with a Cyrillic Ze ("З."), the
# heading's number is the digit; variant 3's first mark, drawn as a Latin
# "A." among Cyrillic letters, is the Cyrillic "А."; variant 2's are all Latin.
DESCRIPTION_HEADING = "3. Определите страну по ее описанию:"
MAP_HEADING = "4. Напишите названия государств"
MARKERS = {1: ["1.", "2.", "3.", "4."], 2: ["A.", "B.", "C.", "D."], 3: ["\u0410.", "Б.", "В.", "Г."]}


class Failure(Exception):
    pass


def children(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child


def find_all(node, role):
    found = []
    for child in children(node):
        if child.getRole() == role:
            found.append(child)
        found.extend(find_all(child, role))
    return found


def labelled_by(node):
    targets = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            targets.extend(relation.getTarget(i) for i in range(relation.getNTargets()))
    return targets


class Table:
    def __init__(self):
        self.rows = []
        self.failed = 0

    def row(self, variant, control, node, problems):
        name = node.name
        description = node.description
        verdict = "ok" if not problems else "FAIL: " + "; ".join(problems)
        self.failed += bool(problems)
        self.rows.append("%d | %-22s | %-12s | %-60.60s | %-60.60s | %s" % (
            variant, control, node.getRoleName(), name, description, verdict))


def wait_for_app(program):
    deadline = time.monotonic() + STARTUP_SECONDS
    while time.monotonic() < deadline:
        if program.poll() is not None:
            raise Failure("the program ended (status %d)" % program.returncode)
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app.name == APP_NAME:
                return app
        time.sleep(0.1)
    raise Failure("the program did not appear on the accessibility bus")


def window_named(app, name):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        for window in children(app):
            if window.name == name and window.getState().contains(pyatspi.STATE_SHOWING):
                return window
        time.sleep(0.1)
    raise Failure("no showing window named %r" % name)


def press(window, role_name):
    buttons = find_all(window, pyatspi.ROLE_PUSH_BUTTON)
    if len(buttons) != 1:
        raise Failure("expected one push button in %r" % window.name)
    buttons[0].queryAction().doAction(0)


def check_part_one(table, variant, window):
    groups = [g for g in find_all(window, pyatspi.ROLE_PANEL)
              if len(find_all(g, pyatspi.ROLE_RADIO_BUTTON)) == 4]
    if len(groups) != 15:
        raise Failure("variant %d: %d question groups" % (variant, len(groups)))
    for number, group in enumerate(groups, 1):
        problems = []
        if not group.name.startswith("%d. " % number):
            problems.append("caption does not begin with its number")
        options = find_all(group, pyatspi.ROLE_RADIO_BUTTON)
        if any(group in labelled_by(option) for option in options):
            problems.append("an option is labelled by its group")
        if any(not option.name for option in options):
            problems.append("an option has no name")
        table.row(variant, "question %d" % number, group, problems)


def check_part_two(table, variant, window):
    boxes = find_all(window, pyatspi.ROLE_COMBO_BOX)
    if len(boxes) != 4:
        raise Failure("variant %d: %d capital boxes" % (variant, len(boxes)))
    for row, box in enumerate(boxes, 1):
        problems = []
        # The box's own name is its text; the country is the label that stands for it.
        if not [label.name for label in labelled_by(box) if label.name]:
            problems.append("not labelled by its country")
        wanted = CAPITAL_HEADING if row == 1 else ""
        if box.description != wanted:
            problems.append("description should be %r" % wanted)
        table.row(variant, "capital row %d" % row, box, problems)

    fields = [f for f in find_all(window, pyatspi.ROLE_TEXT) if f.parent.getRole() != pyatspi.ROLE_COMBO_BOX]
    if len(fields) != 11:
        raise Failure("variant %d: %d answer fields" % (variant, len(fields)))
    lines = [label.name for label in find_all(window, pyatspi.ROLE_LABEL)]
    items = ["2.1", "2.2", "2.3", "3.1", "3.2", "3.3", "3.4"]
    for index, field in enumerate(fields):
        problems = []
        if labelled_by(field):
            problems.append("a label is read in place of its name")
        if index < 7:
            item = items[index]
            first = [line for line in lines if line.startswith(item + ". ")]
            if not field.name.startswith(item + ". "):
                problems.append("name does not begin with %s" % item)
            elif len(first) != 1 or not field.name.startswith(first[0]):
                problems.append("name does not begin with the item's first line")
            heading = {0: TERM_HEADING, 3: DESCRIPTION_HEADING}.get(index, "")
            if heading and not field.description.startswith(heading):
                problems.append("description lacks the task's heading")
            if not heading and field.description:
                problems.append("a description where none is wanted")
            table.row(variant, "item %s" % item, field, problems)
        else:
            mark = MARKERS[variant][index - 7]
            if field.name != "Карта, метка " + mark:
                problems.append("name should be %r" % ("Карта, метка " + mark))
            if index == 7 and not field.description.startswith(MAP_HEADING):
                problems.append("description lacks the task's heading")
            if len(field.description.split()) < 8:
                problems.append("no description in words of where the mark stands")
            table.row(variant, "map mark %s" % mark, field, problems)

    pictures = find_all(window, pyatspi.ROLE_IMAGE)
    if len(pictures) != 1:
        raise Failure("variant %d: %d pictures" % (variant, len(pictures)))
    picture = pictures[0]
    problems = []
    for index, mark in enumerate(MARKERS[variant]):
        described = fields[7 + index].description
        if index == 0:
            described = described[described.find(":") + 1:].strip()
        if "Метка %s %s" % (mark, described[:40]) not in picture.description:
            problems.append("does not list mark %s with its description" % mark)
    table.row(variant, "map picture", picture, problems)


def main():
    program_path = sys.argv[1]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    # The bus and its registry are up before the program, as on a desktop.
    pyatspi.Registry.getDesktop(0).childCount
    program = subprocess.Popen([program_path], env=env)
    table = Table()
    try:
        app = wait_for_app(program)
        start = window_named(app, "Итоговая контрольная работа по курсу географии ")
        table.row(0, "start window", start,
                  [] if start.getRole() == pyatspi.ROLE_DIALOG else ["not a dialog"])
        variants = find_all(start, pyatspi.ROLE_RADIO_BUTTON)
        if len(variants) != 3 or any(v.parent.childCount != 3 for v in variants):
            raise Failure("the three variant buttons do not share a parent of their own")
        for variant in (1, 2, 3):
            variants[variant - 1].queryAction().doAction(0)
            press(start, "Продолжить")
            one = window_named(app, "Вариант №%d, часть 1" % variant)
            table.row(variant, "part one", one, [] if one.getRole() == pyatspi.ROLE_FRAME else ["not a frame"])
            check_part_one(table, variant, one)
            press(one, "Далее")
            two = window_named(app, "Вариант №%d, часть 2" % variant)
            table.row(variant, "part two", two, [] if two.getRole() == pyatspi.ROLE_FRAME else ["not a frame"])
            check_part_two(table, variant, two)
            press(two, "Готово")
            start = window_named(app, "Итоговая контрольная работа по курсу географии ")
    except Failure as failure:
        print("\n".join(table.rows))
        print("FAIL:", failure)
        return 1
    finally:
        stop_process(program)
    print("\n".join(table.rows))
    print("%d rows, %d failed" % (len(table.rows), table.failed))
    return 1 if table.failed else 0


if __name__ == "__main__":
    sys.exit(main())
