#!/usr/bin/env python3
"""One attempt of variant 1 and one abandoned attempt by keys alone, under Orca.

Runs inside its own X server and D-Bus session (see run_orca.sh): starts a
window manager and the program with the accessibility bus up but
accessibility switched off, then switches it on and starts Orca, as a
student does who turns the screen reader on after the test was started. In
the middle of part one Orca is stopped and started again; for the abandoned
attempt the program is started anew while Orca runs, as on a desktop where
the screen reader already runs. Every key goes through xdotool; after each
key the test waits until Orca's debug log has been quiet for a moment, and
keeps what Orca said (its SPEECH OUTPUT lines) for that key. At the end it
checks the phrases that a blind student needs, prints the transcript and
what one attempt cost: keys, typed characters and seconds of speech.

With --scenario=late-start only the start is run: the program with
accessibility off, the screen reader switched on after it, and the start
window heard. --launcher says in which environment run_orca.sh had the
accessibility bus launcher started, and so whether the bus's address is to
be on the X root window (root) or not (wayland, none); that is checked.
With --scenario=summary-dates the program is «Журнал класса», and its date
boxes are changed by keys under Orca.

With --scenario=journal-review the program reads its settings from the file
that --settings names; the test writes it, with the class journal on.

Usage: orca_attempt.py [--launcher=root|wayland|none]
                       [--scenario=attempt|late-start|summary-dates|journal-review]
                       [--settings=SETTINGS_FILE] PROGRAM WORK_DIR TRANSCRIPT_FILE
Exit code: 0 passed, 1 failed.
"""

import json
import os
import re
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from processes import stop_process  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
APP_NAME = "geography-test"  # the program file's name, set from the command line
TOTAL_SECONDS = 540        # the whole run, whatever happens
START_SECONDS = 60         # the longest wait for a program or Orca to come up
QUIET_SECONDS = 0.5        # Orca's log unchanged this long: Orca is done with a key
KEY_SECONDS = 40           # the longest wait for quiet after one key
AFTER_SWITCH_SECONDS = 0.8  # a new window ignores keys held at the switch for a moment
# The text is followed by the voice Orca used: 'text'{...} or 'text'[{...}].
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'\s*[\[{]", re.DOTALL)
WORDS_PER_MINUTE = 175     # Orca's default rate, about

START_TITLE = "Итоговая контрольная работа по курсу географии"
INSTRUCTION = "Для продолжения выберите вариант:"
INTRODUCTION = ("Работа проверяет знания по экономической и социальной географии мира:",
                "население Земли и его размещение, мировое хозяйство и его отрасли,",
                "страны и крупные регионы планеты, их место в мировой экономике.")


# The letters the test types, by the names the Russian keyboard layout gives
# them (run_orca.sh sets it). xdotool's own typing looks a letter up by its
# Unicode name, finds no key, and binds a spare key to it for one press; a busy
# program reads the keyboard map after it has changed again and loses or
# doubles the letter.
LETTERS = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
LETTER_NAMES = ("a be ve ghe de ie io zhe ze i shorti ka el em en o pe er es te u ef ha tse che sha shcha"
                " hardsign yeru softsign e yu ya").split()
OTHER_KEYS = {" ": "space", "-": "minus"}


def keysym(char):
    if char in OTHER_KEYS:
        return OTHER_KEYS[char]
    name = LETTER_NAMES[LETTERS.index(char.lower())]
    return "Cyrillic_" + (name if char.islower() else name.upper())


class Failure(Exception):
    pass


class OrcaLog:
    """Orca's debug log, read as it grows."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.lines = []
        self.changed = time.monotonic()

    def poll(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                log.seek(self.offset)
                text = log.read()
        except FileNotFoundError:
            return
        # Only whole lines; a partial last line is read again next time.
        end = text.rfind("\n") + 1
        if end > 0:
            self.offset += len(text[:end].encode("utf-8", errors="replace"))
            self.lines.extend(text[:end].splitlines())
            self.changed = time.monotonic()

    def speech_since(self, index):
        said = []
        pending = None  # an utterance of several lines (a text with line feeds), so far
        for line in self.lines[index:]:
            if pending is not None:
                pending += "\n" + line
            elif "SPEECH OUTPUT: '" in line:
                pending = line
            else:
                continue
            match = SPEECH.search(pending)
            if match:
                # A text's line feeds are heard as pauses between words.
                said.append(re.sub(r"\s*\n\s*", " ", match.group(1)).strip())
                pending = None
        return said

    def wait_quiet(self, deadline, at_least=0.0, until=None):
        """Waits until the log has been quiet for a moment, at least at_least
        seconds from now, and (when given) until() holds: on a busy machine
        Orca may wait longer than that moment for the program's answers."""
        begun = time.monotonic()
        limit = min(deadline, begun + KEY_SECONDS)
        while True:
            self.poll()
            now = time.monotonic()
            quiet = now - self.changed >= QUIET_SECONDS
            if now - begun >= at_least and quiet and (until is None or until()):
                return
            if now > limit:
                if quiet and until is not None:
                    return  # what was waited for never came: the checks say what is missing
                raise Failure("Orca's log did not go quiet within %d s" % KEY_SECONDS)
            time.sleep(0.05)


class Session:
    def __init__(self, program, work):
        self.program_path = program
        self.work = work
        self.deadline = time.monotonic() + TOTAL_SECONDS
        self.log = OrcaLog(os.path.join(work, "orca-debug.log"))
        self.processes = []
        self.program = None
        self.orca = None
        self.orca_runs = 0
        self.transcript = []  # (key, [what Orca said])
        self.cost = None      # what the attempt being measured has cost so far
        self.mended = 0       # words the machine's load typed wrong, mended

    def start(self, command, log_name, **kwargs):
        out = open(os.path.join(self.work, log_name), "w")
        process = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT, **kwargs)
        self.processes.append(process)
        return process

    def start_desktop(self):
        """The window manager, and the accessibility bus up with accessibility off."""
        # The X server answers first; a window manager that still finds no
        # display (another X server on the machine coming or going at that
        # moment) is started again.
        subprocess.run(["xdotool", "getdisplaygeometry"], check=True, stdout=subprocess.DEVNULL,
                       timeout=START_SECONDS)
        for attempt in range(3):
            openbox = self.start(["openbox", "--sm-disable"], "openbox-%d.log" % attempt)
            try:
                openbox.wait(timeout=3)
            except subprocess.TimeoutExpired:
                break  # running
            self.processes.remove(openbox)
        else:
            raise Failure("openbox does not start (see openbox-*.log)")
        self.bus_call("org.a11y.Bus.GetAddress")
        self.set_accessibility(False)

    def root_property(self):
        """Whether the X root window holds the accessibility bus's address."""
        shown = subprocess.run(["xprop", "-root", "AT_SPI_BUS"], stdout=subprocess.PIPE,
                               universal_newlines=True, timeout=30).stdout
        return shown.startswith("AT_SPI_BUS(STRING)")

    def bus_call(self, method, *arguments):
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", method] + list(arguments),
                       check=True, stdout=subprocess.DEVNULL, timeout=30)

    def set_accessibility(self, on):
        """What the desktop's switch for the screen reader (Super+Alt+S) sets."""
        for name in ("IsEnabled", "ScreenReaderEnabled"):
            self.bus_call("org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                          "string:" + name, "variant:boolean:" + ("true" if on else "false"))

    def start_orca(self):
        prefs = os.path.join(self.work, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        # Orca's defaults, with the position of an item in its group spoken.
        with open(os.path.join(prefs, "user-settings.conf"), "w") as settings:
            json.dump({
                "general": {"enablePositionSpeaking": True, "firstStart": False},
                "profiles": {"default": {"profile": ["Default", "default"],
                                         "pronunciations": {}, "keybindings": {}}},
                "pronunciations": {}, "keybindings": {},
            }, settings)
        index = len(self.log.lines)
        self.orca_runs += 1
        self.orca = self.start(
            [sys.executable, os.path.join(HERE, "orca_launch.py"), "/usr/bin/orca",
             "--user-prefs=" + prefs, "--disable=braille", "--disable=braille-monitor",
             "--debug-file=" + self.log.path], "orca-%d.out" % self.orca_runs)
        while not any("Screen reader on" in s for s in self.log.speech_since(index)):
            self.check_time("Orca to start")
            for process in self.processes:
                if process.poll() is not None and process is not self.program:
                    raise Failure("%s ended early (status %d)" % (process.args[0], process.returncode))
            self.check_alive()
            self.log.poll()
            time.sleep(0.1)
        self.log.wait_quiet(self.deadline, AFTER_SWITCH_SECONDS)
        self.transcript.append(("(Orca starts)", self.log.speech_since(index)))
        return self.transcript[-1][1]

    def stop_orca(self):
        stop_process(self.orca, seconds=20)
        self.processes.remove(self.orca)
        self.orca = None
        # Orca's next run writes its debug file anew.
        os.remove(self.log.path)
        self.log.offset = 0
        self.transcript.append(("(Orca stops)", []))

    def check_time(self, what):
        if time.monotonic() > self.deadline:
            raise Failure("out of time waiting for %s" % what)

    def start_program(self):
        """Starts the program; with Orca running, returns what Orca said of it."""
        index = len(self.log.lines)
        env = dict(os.environ, QT_QPA_PLATFORM="xcb")
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        self.program = self.start([self.program_path], "program-%d.log" % len(self.processes), env=env)
        if self.orca is None:
            # Up when its start window is on the screen, with the focus.
            found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                    START_TITLE], stdout=subprocess.DEVNULL,
                                   timeout=START_SECONDS)
            self.check_alive()
            self.transcript.append(("(program starts)", []))
            return []
        while not self.log.speech_since(index):
            self.check_alive()
            self.check_time("the program to be spoken")
            self.log.poll()
            time.sleep(0.1)
        self.log.wait_quiet(self.deadline, AFTER_SWITCH_SECONDS)
        self.transcript.append(("(program starts)", self.log.speech_since(index)))
        return self.transcript[-1][1]

    def close_program(self):
        """Alt+F4 on the start window; returns the program's exit status."""
        self.key("alt+F4")
        try:
            status = self.program.wait(timeout=20)
        except subprocess.TimeoutExpired:
            status = None
        self.processes.remove(self.program)
        self.program = None
        return status

    def check_alive(self):
        if self.program and self.program.poll() is not None:
            raise Failure("the program ended (status %d)" % self.program.returncode)

    def measure(self, what):
        """Counts keys, typed characters and speech from here on; what=None stops."""
        if what is None:
            cost, self.cost = self.cost, None
            return cost
        self.cost = {"what": what, "keys": 0, "typed": 0, "words": 0}
        return None

    def counted(self, said, keys=0, typed=0):
        if self.cost is not None:
            self.cost["keys"] += keys
            self.cost["typed"] += typed
            self.cost["words"] += sum(len(s.split()) for s in said)
        return said

    def key(self, key, switches=False):
        """Presses a key (xdotool's name); returns what Orca said to it."""
        self.check_alive()
        index = len(self.log.lines)
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
        if switches:
            # Orca echoes the key at once; what it says of the new window comes after.
            self.log.wait_quiet(self.deadline, AFTER_SWITCH_SECONDS,
                                until=lambda: len(self.log.speech_since(index)) >= 2)
        else:
            self.log.wait_quiet(self.deadline, 0.3)
        said = self.log.speech_since(index)
        self.transcript.append((key, said))
        return self.counted(said, keys=1)

    def type(self, text):
        """Types text into the focused field, then reads the field back: a
        loaded machine may drop or repeat a key between xdotool, Orca and the
        program, and a word that came out wrong is mended as a student would,
        with BackSpace and the letters again, counted apart (self.mended),
        not in the attempt's cost."""
        self.check_alive()
        index = len(self.log.lines)
        field = focused_text()
        before = field_text(field) if field is not None else ""
        wanted = before + text
        keys = [keysym(c) for c in text]
        for _ in range(5):
            subprocess.run(["xdotool", "key", "--delay", "60"] + keys, check=True)
            if field is None:
                break
            shown = wait_for_text(field, wanted, self.deadline)
            if shown.lower() == wanted.lower():
                break
            self.mended += 1
            same = len(os.path.commonprefix([shown.lower(), wanted.lower()]))
            keys = ["BackSpace"] * (len(shown) - same) + [keysym(c) for c in wanted[same:]]
        else:
            raise Failure("typing %r: the field shows %r" % (text, field_text(field)))
        self.log.wait_quiet(self.deadline, 0.3)
        said = self.log.speech_since(index)
        self.transcript.append(("type " + text, said))
        return self.counted(said, typed=len(text))

    def stop(self):
        for process in reversed(self.processes):
            stop_process(process)


def app_objects():
    """The program's accessible application, found on the bus."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == APP_NAME:
            return app
    raise Failure("the program is not on the accessibility bus")


def focused_text():
    """The text of the focused field in the program's active window, or None."""
    app = app_objects()
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is None or not window.getState().contains(pyatspi.STATE_ACTIVE):
            continue
        node = find(window, lambda n: n.getRole() == pyatspi.ROLE_TEXT
                    and n.getState().contains(pyatspi.STATE_FOCUSED))
        if node is not None:
            return node.queryText()
    return None


def field_text(field):
    return field.getText(0, -1)


def wait_for_text(field, wanted, deadline, seconds=5.0):
    """What the field shows once it shows wanted (in either case: xdotool may
    leave Shift off a capital), or after seconds."""
    limit = min(deadline, time.monotonic() + seconds)
    while True:
        shown = field_text(field)
        if shown.lower() == wanted.lower() or time.monotonic() > limit:
            return shown
        time.sleep(0.02)


def find(node, predicate):
    if predicate(node):
        return node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            found = find(child, predicate)
            if found is not None:
                return found
    return None


def description_of(window_name, field_name):
    """The accessible description of a named field in the named window."""
    app = app_objects()
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.name == window_name:
            field = find(window, lambda n: n.name == field_name)
            if field is not None:
                return field.description
    raise Failure("no field %r in a window named %r" % (field_name, window_name))


class Checks:
    def __init__(self):
        self.failed = []
        self.passed = []

    def said(self, what, heard, *phrases):
        joined = " | ".join(heard)
        missing = [p for p in phrases if p not in joined]
        (self.failed if missing else self.passed).append(
            "%s: %s" % (what, ("missing %r in %r" % (missing, joined)) if missing else "ok"))

    def not_said(self, what, heard, phrase):
        joined = " | ".join(heard)
        bad = phrase in joined
        (self.failed if bad else self.passed).append(
            "%s: %s" % (what, ("%r said in %r" % (phrase, joined)) if bad else "ok"))

    def count(self, what, heard, phrase, times):
        found = " | ".join(heard).count(phrase)
        ok = found == times
        (self.passed if ok else self.failed).append(
            "%s: %r said %d times, expected %d" % (what, phrase, found, times))

    def true(self, what, condition, detail=""):
        (self.passed if condition else self.failed).append("%s: %s" % (what, "ok" if condition else detail))


# The option the student chooses in each question of variant 1 (1..4), the
# capital of each row, and what is typed in the fields not typed in by the
# checks themselves (Edit5, Edit8, Edit12).
CHOSEN_OPTIONS = [2, 4, 3, 3, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2]
CAPITALS = [("Франция", "Париж"), ("Швейцария", "Берн"), ("Италия", "Рим"), ("Бразилия", "Бразилиа")]
TYPED = {"Edit6": "Урбанизация", "Edit7": "Миграция", "Edit9": "Марокко", "Edit10": "Египет",
         "Edit11": "Бразилия", "Edit13": "Норвегия - Осло", "Edit14": "Швеция - Стокгольм",
         "Edit15": "Финляндия - Хельсинки"}


def doubled_phrases(said):
    """What one key's speech says twice: an utterance repeated, or one that
    says its first words twice in a row ("Петров Иван, 10А Петров Иван, 10А: ...")."""
    found = []
    words_of = lambda text: [w.strip(".,:;!?").lower() for w in text.split()]
    seen = set()
    for utterance in said:
        words = words_of(utterance)
        if len(words) >= 2 and tuple(words) in seen:
            found.append(utterance)
        seen.add(tuple(words))
        for k in range(2, len(words) // 2 + 1):
            if words[:k] == words[k:2 * k]:
                found.append(utterance)
                break
    return found


def shown_result():
    """The result the start window shows, as its grade label names it."""
    label = find(app_objects(), lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.name.find("Ваша оценка") >= 0)
    return label.name if label is not None else ""


def review_from_top(session, lines):
    """Orca's review keys: to the top of the window, then line by line."""
    heard = list(session.key("Insert+KP_Home"))
    for _ in range(lines):
        heard += session.key("KP_Page_Up")
    return heard


def text_runs(field_name):
    """The attribute runs of a field's text (found by its object name's
    number among the part-two fields), walked from each run's end as Orca
    walks them."""
    number = int(field_name[len("Edit"):])
    fields = []
    app = app_objects()
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.name == "Вариант №1, часть 2":
            collect(window, lambda n: n.getRole() == pyatspi.ROLE_TEXT
                    and n.parent.getRole() != pyatspi.ROLE_COMBO_BOX, fields)
    field = fields[number - 5]
    text = field.queryText()
    runs = []
    offset = 0
    while offset < text.characterCount and len(runs) < 100:
        _, start, end = text.getAttributeRun(offset, False)
        runs.append((start, end))
        offset = max(end, offset + 1)
    return runs


def collect(node, predicate, found):
    if predicate(node):
        found.append(node)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            collect(child, predicate, found)


def list_items(box_name):
    """The names of the items in a capital box's list (the list is named as its box)."""
    items = find(app_objects(), lambda n: n.name == box_name and n.getRole() == pyatspi.ROLE_LIST)
    if items is None:
        raise Failure("no capital list %r" % box_name)
    return [items.getChildAtIndex(j).name for j in range(items.childCount)]


def wait_for_program_on_bus(session):
    """The program's application on the AT-SPI desktop, within START_SECONDS."""
    limit = time.monotonic() + START_SECONDS
    while True:
        try:
            return app_objects()
        except Failure:
            if time.monotonic() > limit:
                raise Failure("the program never appeared on the AT-SPI desktop")
        session.check_alive()
        time.sleep(0.2)


def late_start(session, checks, launcher):
    """The program first, with accessibility off; then the screen reader is
    switched on and Orca starts. Heard at once, without a restart."""
    key = session.key
    session.start_desktop()
    checks.true("the launcher's environment: the bus's address on the root window "
                + ("present" if launcher == "root" else "absent"),
                session.root_property() == (launcher == "root"),
                "root property %s" % ("absent" if launcher == "root" else "present"))
    session.start_program()
    session.set_accessibility(True)
    session.start_orca()
    wait_for_program_on_bus(session)
    heard = review_from_top(session, 4)
    checks.said("Orca started after the program reads the start window", heard, INSTRUCTION)
    # The banner's title and paragraph, drawn in the picture, are review lines of their own.
    checks.said("... its introduction, line by line", heard, *INTRODUCTION)
    checks.count("... the title once", heard, START_TITLE, 1)
    checks.said("... and its variants", key("Tab") + key("shift+Tab"), "Вариант №1")


def attempt(session, checks, launcher):
    """One whole attempt of variant 1: every question answered, every capital
    chosen, every field written in."""
    key = session.key
    session.measure("one whole attempt")
    first_key = len(session.transcript)
    late_start(session, checks, launcher)

    checks.said("a variant chosen by Space", key("space"), "selected")
    checks.said("Tab reaches the button", key("Tab"), "Продолжить", "push button")
    heard = key("Return", switches=True)
    checks.said("Enter opens part one, named by its page", heard, "Вариант №1, часть 1")
    checks.said("part one's heading on arrival", heard, "Часть 1. Задания с выбором")
    checks.said("the first question's caption and option, one of four", heard,
                "1. Что такое сепаратизм?", "1 of 4")
    checks.count("the caption once", heard, "1. Что такое сепаратизм?", 1)

    # Flat review from the top of the window, line by line.
    heard = review_from_top(session, 4)
    checks.said("review keys read the variant label, the part heading and the first question", heard,
                "Вариант №1", "Часть 1.", "1. Что такое сепаратизм?")
    checks.not_said("... and not the scroll bar", heard, "scroll bar")
    checks.count("... the question once", heard, "Что такое сепаратизм", 1)

    heard = key("Down")
    checks.said("an arrow moves to the next option, two of four", heard, "2 of 4")
    checks.not_said("the caption is not said again within the group", heard, "Что такое сепаратизм")
    heard = key("KP_Enter")
    checks.said("Where Am I on an option: its question and the option", heard,
                "1. Что такое сепаратизм?", "отделение части")
    checks.said("Space chooses it", key("space"), "selected")
    for question in range(2, 16):
        heard = key("Tab")
        checks.said("Tab enters question %d" % question, heard, "%d. " % question)
        # The student listens down to the option chosen, and chooses it.
        for _ in range(CHOSEN_OPTIONS[question - 1] - 1):
            key("Down")
        checks.said("question %d: Space chooses" % question, key("space"), "selected")
    # Orca restarted in the middle of the attempt: the next page, hidden
    # until now, is read as it is.
    session.stop_orca()
    session.start_orca()
    heard = key("Tab")
    checks.said("Tab reaches Далее", heard, "Далее", "push button")
    heard = key("Return", switches=True)
    checks.said("Enter presses Далее: part two, named by its page", heard, "Вариант №1, часть 2")
    checks.said("part two's heading and its instruction on arrival", heard,
                "Часть 2.", "Ответом к заданиям")
    checks.said("the first capital box: country and task heading", heard,
                "Франция", "1. Установите соответствие между страной и ее столицей:")

    heard = review_from_top(session, 4)
    checks.said("review keys on part two (Orca restarted) read the variant label, the part "
                "heading and a task heading", heard,
                "Вариант №1", "Часть 2.", "1. Установите соответствие")

    key("Down")
    heard = key("Down")
    checks.count("a chosen capital is said once", heard, "Париж", 1)
    checks.not_said("no selection noise on arrows", heard, "unselected")
    # The open list says its highlighted item, the chosen one, and each item
    # the arrows reach; Escape leaves the box as it was.
    items = list_items("Франция")
    checks.said("the open capital list says its highlighted item", key("alt+Down"), "Париж")
    heard = key("Up")
    above = items[items.index("Париж") - 1]
    checks.said("Up in the open list says the item above", heard, above)
    checks.count("... once", heard, above, 1)
    key("Escape")
    heard = key("KP_Enter")
    checks.said("Where Am I on a capital box: its country and capital", heard, "Франция", "Париж")
    checks.said("... and the key that opens its list", heard, "Alt")
    checks.not_said("... not Down alone, which changes the capital", heard, "Вниз.")
    for row in range(2, 5):
        country, capital = CAPITALS[row - 1]
        heard = key("Tab")
        checks.said("capital row %d" % row, heard, country)
        checks.count("capital row %d: the prompt once" % row, heard, "Выберите из списка", 1)
        checks.not_said("capital row %d: no selection noise" % row, heard, "selected")
        # Down from the prompt goes to the list's first capital.
        for _ in range(items.index(capital) + 1):
            heard = key("Down")
        checks.count("capital row %d: the chosen capital said once" % row, heard, capital, 1)
    heard = key("Tab")
    checks.said("the first term with its task heading", heard, "2.1.", "2. Определите термины:")
    session.type("Анклав")
    checks.true("the typed answer is one run of text attributes", text_runs("Edit5") == [(0, 6)],
                "runs %r" % text_runs("Edit5"))
    key("Tab")
    heard = key("shift+Tab")
    # Orca reads the field's line from its text's attribute runs: the answer
    # heard whole, as the field's text (its first letter as typed, in either case).
    checks.said("a filled answer field: the answer heard whole", heard, "нклав selected")
    checks.not_said("... not one letter short", heard, "нкла selected")
    checks.not_said("leaving a filled field: no selection noise", key("Tab"), "unselected")
    session.type(TYPED["Edit6"])
    key("Tab")
    session.type(TYPED["Edit7"])
    heard = key("Tab")
    checks.said("the first description with its task heading", heard,
                "3.1.", "3. Определите страну по ее описанию:")
    checks.count("a description read once", heard, "3.1.", 1)
    checks.true("a description read from its first line", bool(heard) and
                any(s.lstrip().startswith("3.1.") or " 3.1." in s for s in heard),
                "heard %r" % heard)
    session.type("Япония")
    for field in ("Edit9", "Edit10", "Edit11"):
        key("Tab")
        session.type(TYPED[field])
    heard = key("Tab")
    mark = description_of("Вариант №1, часть 2", "Карта, метка 1.")
    checks.said("a map field: its name, its mark's description, the task heading", heard,
                "Карта, метка 1.", "4. Напишите названия государств")
    checks.true("a map field's mark description is spoken", bool(mark) and mark.split(". ")[-1][:40] in " ".join(heard),
                "description %r, heard %r" % (mark, heard))
    session.type("Дания - Копенгаген")
    checks.true("a map answer is one run of text attributes", text_runs("Edit12") == [(0, 18)],
                "runs %r" % text_runs("Edit12"))
    heard = key("Tab")
    checks.said("the next mark in full", heard, "Карта, метка 2.", "Цифра стоит")
    # Heard again, a mark says its first sentence and the answer's form.
    heard = key("shift+Tab")
    checks.said("a mark heard again: its first sentence", heard, "Карта, метка 1.",
                "Внизу карты, левее середины", "Форма ответа")
    checks.said("... its answer whole", heard, "копенгаген selected")
    checks.not_said("... not the rest", heard, "Цифра стоит")
    key("Tab")
    session.type(TYPED["Edit13"])
    for field in ("Edit14", "Edit15"):
        key("Tab")
        session.type(TYPED[field])
    checks.said("Tab reaches Готово", key("Tab"), "Готово", "push button")
    heard = key("Return", switches=True)
    result = shown_result()
    checks.true("the start window shows a result", result.startswith("Ваша оценка"), "shown %r" % result)
    checks.said("the result is spoken on return", heard, result)
    checks.count("the result once", heard, "Ваша оценка", 1)
    cost = session.measure(None)
    doubled = [(k, d) for k, said in session.transcript[first_key:] if not k.startswith("type ")
               for d in doubled_phrases(said)]
    checks.true("nothing said twice for one key in the whole attempt", not doubled, "doubled %r" % doubled)
    checks.said("review keys reach the result at the bottom of the window", key("Insert+KP_Page_Up"), result)
    checks.said("Tab reaches Продолжить", key("Tab"), "Продолжить", "push button")
    checks.said("Tab reaches the result", key("Tab"), result)
    checks.said("Where Am I reads the result", key("KP_Enter"), result)
    checks.said("Shift+Tab back to Продолжить", key("shift+Tab"), "Продолжить")


    return cost


def abandon(session, checks):
    key = session.key
    # The program started anew while Orca runs, as on a desktop where the
    # screen reader already runs.
    status = session.close_program()
    checks.true("closing the start window ends the program", status == 0, "status %r" % status)
    heard = session.start_program()
    checks.said("the instruction at launch", heard, INSTRUCTION)
    checks.said("the first variant, one of three", heard, "Вариант №1", "1 of 3")
    checks.not_said("nothing about a result at launch", heard, "Ваша оценка")
    checks.said("a variant chosen by Space", key("space"), "selected")
    key("Tab")
    heard = key("Return", switches=True)
    checks.said("a new attempt starts on Enter", heard, "Вариант №1, часть 1")
    checks.said("review keys read the page again on the next attempt", review_from_top(session, 1), "Вариант №1")
    heard = key("alt+F4", switches=True)
    checks.said("the close question is spoken", heard, "Прервать тестирование?", "Нет")
    heard = key("Return", switches=True)
    checks.said("Нет by Enter: back on the page", heard, "Вариант №1, часть 1")
    heard = key("shift+Tab")
    checks.said("Shift+Tab reaches Далее", heard, "Далее")
    heard = key("Return", switches=True)
    checks.said("part two after the close question", heard, "Вариант №1, часть 2")
    checks.not_said("... not taken for the question", heard, "alert")
    key("alt+F4", switches=True)
    checks.said("Tab reaches Да", key("Tab"), "Да")
    heard = key("Return", switches=True)
    checks.said("Да by Enter: the start window", heard, START_TITLE)
    checks.not_said("nothing from the page being cleared", heard, "Выберите из списка")


def summary_dates(session, checks):
    """«Журнал класса» (the program given) with Orca running: a date box is
    heard with its date, and every change of date says the new date, never a
    number the box does not show."""
    key = session.key
    session.start_desktop()
    session.set_accessibility(True)
    session.start_orca()
    index = len(session.log.lines)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    session.program = session.start([session.program_path], "program-summary.log", env=env)
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Журнал класса"],
                   stdout=subprocess.DEVNULL, timeout=START_SECONDS)
    session.log.wait_quiet(session.deadline, AFTER_SWITCH_SECONDS)
    session.transcript.append(("(summary starts)", session.log.speech_since(index)))
    box = find(app_objects(), lambda n: n.getRole() == pyatspi.ROLE_SPIN_BUTTON)
    checks.true("a date box is on the bus", box is not None)
    if box is None:
        return
    text = box.queryText()
    shown = text.getText(0, text.characterCount)
    checks.true("its text is a date", re.fullmatch(r"\d\d\.\d\d\.\d{4}", shown) is not None, "text %r" % shown)
    # The caption's shortcut, Alt+С, takes the focus to the first date box.
    heard = key("alt+Cyrillic_ES")
    checks.said("the date box says its caption and its date", heard, "С:", shown)
    # Every change of date is heard as the new date, never as the number
    # a spin box also has (Orca said the first change only, of a number 0).
    for change in ("Up", "Up", "Down"):
        heard = key(change)
        now = text.getText(0, text.characterCount)
        checks.true("%s changes the date" % change, now != shown, "still %r" % now)
        checks.said("... and the new date is heard", heard, now)
        checks.true("... no number", not any(w.strip(".").isdigit() for s in heard for w in s.split()),
                    "heard %r" % heard)
        shown = now
    heard = key("KP_Enter")
    checks.said("Where Am I on a date box: its caption and date", heard, "С:", shown)


def journal_review(session, checks, settings):
    """The start window with the class journal on, under Orca: review reads
    each field whole with its caption, on the row of a variant, and what
    Продолжить finds missing; an empty notice for the teacher is not read."""
    os.makedirs(os.path.dirname(settings), exist_ok=True)
    folder = os.path.join(session.work, "journal")
    os.makedirs(folder, exist_ok=True)
    with open(settings, "w", encoding="utf-8") as out:
        out.write("[journal]\nfolder=%s\n" % folder)
    key = session.key
    session.start_desktop()
    session.set_accessibility(True)
    session.start_orca()
    session.start_program()
    session.type("Белов Петр")
    key("Tab")
    key("Tab")
    checks.said("Tab reaches Продолжить", key("Tab"), "Продолжить")
    checks.said("Продолжить with the class empty asks for it", key("Return"), "Класс", "Впишите класс.")
    heard = review_from_top(session, 9)
    # The name as the field shows it: xdotool may leave Shift off a capital.
    checks.said("review reads the name with its caption and the first variant", [h.lower() for h in heard],
                "фамилия, имя белов петр not selected вариант №1")
    checks.said("... the class with its caption and the second variant", heard,
                "Класс Класс not selected Вариант №2")
    checks.said("... what is missing beside the third variant", heard, "Впишите класс. not selected Вариант №3")
    checks.not_said("... no empty status bar", heard, "statusbar")

def main():
    options = {"launcher": "root", "scenario": "attempt", "settings": ""}
    arguments = []
    for argument in sys.argv[1:]:
        name, _, value = argument[2:].partition("=")
        if argument.startswith("--") and name in options:
            options[name] = value
        else:
            arguments.append(argument)
    if len(arguments) != 3 or options["launcher"] not in ("root", "wayland", "none") \
            or options["scenario"] not in ("attempt", "late-start", "summary-dates", "journal-review") \
            or (options["scenario"] == "journal-review") != bool(options["settings"]):
        print(__doc__, file=sys.stderr)
        return 2
    program, work, transcript_path = arguments
    # Qt names the application on the bus after its program file.
    global APP_NAME
    APP_NAME = os.path.basename(program)
    session = Session(program, work)
    checks = Checks()
    error = None
    cost = None
    try:
        if options["scenario"] == "late-start":
            late_start(session, checks, options["launcher"])
        elif options["scenario"] == "summary-dates":
            summary_dates(session, checks)
        elif options["scenario"] == "journal-review":
            journal_review(session, checks, options["settings"])
        else:
            cost = attempt(session, checks, options["launcher"])
            abandon(session, checks)
        status = session.close_program()
        checks.true("closing the start window ends the program", status == 0, "status %r" % status)
    except Failure as failure:
        error = str(failure)
    finally:
        session.stop()

    with open(transcript_path, "w", encoding="utf-8") as out:
        for key, said in session.transcript:
            seconds = sum(len(s.split()) for s in said) * 60 / WORDS_PER_MINUTE
            out.write("%s → %s  [%.1f s]\n" % (key, " | ".join(said) if said else "(nothing)", seconds))
    with open(transcript_path, encoding="utf-8") as out:
        print(out.read())
    for line in checks.passed:
        print("PASS", line)
    for line in checks.failed:
        print("FAIL", line)
    if error:
        print("FAIL", error)
    if cost:
        print("COST of %s: %d keys, %d typed characters, %d s of speech (%d words at %d a minute)"
              % (cost["what"], cost["keys"], cost["typed"],
                 round(cost["words"] * 60 / WORDS_PER_MINUTE), cost["words"], WORDS_PER_MINUTE))
    if session.mended:
        print("NOTE: %d typed words came out wrong under the machine's load and were mended" % session.mended)
    return 1 if error or checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
