#!/usr/bin/env python3
"""The class journal with real processes on real folders.

Each "PC" is a process of the program built for the tests with a local data
folder (its spool) of its own; they all deliver into one journal folder.
Cases that need a folder to go read-only or full run in a user and mount
namespace of their own (unshare -Urm), where a small tmpfs stands for the
school's share.

Faults come from a library preloaded into the program (faultshim.c): an I/O
error on a chosen journal call, a kill before or after any journal call.

usage: journal_processes.py JOURNAL_ATTEMPT SETTINGS_FILE FAULT_SHIM SHARED_SPOOL
"""
import base64
import concurrent.futures
import hashlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
import uuid

HELPER = os.path.abspath(sys.argv[1])
SETTINGS = sys.argv[2]
SHIM = os.path.abspath(sys.argv[3])
SHARED = os.path.abspath(sys.argv[4])  # the computer's spool of the program built for the tests
IN_NAMESPACE = os.environ.get("GEO_JOURNAL_NAMESPACE") == "1"
SUFFIX = ".geojournal"


def checksum_of(record):
    """The record's checksum worked out again, independently of the program."""
    rest = {k: v for k, v in record.items() if k != "checksum"}
    canonical = json.dumps(rest, ensure_ascii=False, sort_keys=True, separators=(",", ":"))
    return "sha256:" + hashlib.sha256(canonical.encode("utf-8")).hexdigest()


def write_settings(folder, variant=None, key=None):
    os.makedirs(os.path.dirname(SETTINGS), exist_ok=True)
    with open(SETTINGS, "w", encoding="utf-8") as f:
        f.write("[journal]\nfolder=%s\n" % folder)
        if variant:
            f.write("variant=%d\n" % variant)
        if key:
            f.write("key=%s\n" % key)


def remove_settings():
    if os.path.exists(SETTINGS):
        os.remove(SETTINGS)


def traced_env(env):
    """LeakSanitizer cannot work under ptrace: a sanitizer build is traced without it."""
    env = dict(env)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
    return env


def journal_records(folder):
    """Every file of the folder: (records, other names). A record must be whole and unchanged."""
    records, others = [], []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not name.endswith(SUFFIX):
            others.append(name)
            continue
        with open(path, encoding="utf-8") as f:
            record = json.load(f)
        assert record["checksum"] == checksum_of(record), name
        # A record goes in beside another file of its name as "<id> (2).geojournal".
        assert name == record["id"] + SUFFIX or name.startswith(record["id"] + " ("), name
        records.append(record)
    return records, others


class Pc:
    """One lab PC: its own home and local data folder."""

    def __init__(self, root, number):
        self.home = os.path.join(root, "pc%02d" % number)
        os.makedirs(self.home)
        self.env = dict(os.environ)
        self.env.update({
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.home, "runtime"),
            "QT_QPA_PLATFORM": "offscreen",
        })
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        self.spool = os.path.join(self.env["XDG_DATA_HOME"], "geography-test", "journal-spool")

    def start(self, *args, faults=None):
        env = self.env
        if faults is not None:
            # The journal's calls are those on the spool and the journal folder.
            env = dict(env, LD_PRELOAD=SHIM,
                       GEO_FAULT_SCOPE=":".join((os.path.dirname(self.spool), SHARED, faults.pop("folder"))), **faults)
            # AddressSanitizer wants to be the first library; the shim makes no allocation of its own.
            env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "verify_asan_link_order=0"]))
        return subprocess.Popen([HELPER, *args], env=env, cwd=self.home, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)

    def run(self, *args, faults=None, killed=False):
        process = self.start(*args, faults=faults)
        out, _ = process.communicate(timeout=60)
        if killed:
            assert process.returncode in (0, -signal.SIGKILL), (args, process.returncode, out)
        else:
            assert process.returncode == 0, (args, process.returncode, out)
        return dict(line.split(" ", 1) for line in out.splitlines() if " " in line)

    def aside(self, kind):
        """Files the spool keeps apart: "delivered" (not yet confirmed), "not-records"."""
        path = os.path.join(self.spool, kind)
        return sorted(os.listdir(path)) if os.path.isdir(path) else []

    def waiting(self):
        if not os.path.isdir(self.spool):
            return []
        return sorted(n for n in os.listdir(self.spool) if n.endswith(SUFFIX))


class Lesson(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="geo-journal-")
        self.folder = os.path.join(self.root, "journal")
        os.makedirs(self.folder)
        write_settings(self.folder)

    def tearDown(self):
        remove_settings()
        shutil.rmtree(self.root, ignore_errors=True)

    def assertDelivered(self, names, pcs=(), cut_short=False):
        records, others = journal_records(self.folder)
        if cut_short:
            # A delivery killed mid-write leaves its hidden temporary file; never a record's name.
            others = [n for n in others if not (n.startswith(".") and n.endswith(".part"))]
        self.assertEqual(others, [], "nothing but whole records in the folder")
        self.assertEqual(sorted(r["name"] for r in records), sorted(names))
        self.assertEqual(len({r["id"] for r in records}), len(records))
        for pc in pcs:
            self.assertEqual(pc.waiting(), [])
        return records

    def test_thirty_pcs_finish_at_once(self):
        pcs = [Pc(self.root, n) for n in range(30)]
        processes = [pc.start("finish", str(n % 3 + 1), "Ученик %02d" % n) for n, pc in enumerate(pcs)]
        for process in processes:
            process.communicate(timeout=120)
            self.assertEqual(process.returncode, 0)
        records = self.assertDelivered(["Ученик %02d" % n for n in range(30)], pcs)
        for record in records:
            n = int(record["name"].split()[1])
            self.assertEqual(record["variant"], n % 3 + 1)
            self.assertEqual((record["ending"], record["total"], record["grade"]), ("finished", 41, 5))

    def test_abandoned_attempt(self):
        pc = Pc(self.root, 1)
        pc.run("abandon", "2", "Сидоров Петр")
        [record] = self.assertDelivered(["Сидоров Петр"], [pc])
        self.assertEqual(record["ending"], "abandoned")
        self.assertEqual((record["partOnePoints"], record["total"], record["partTwo"]), (15, None, []))

    def test_folder_removed_then_back(self):
        pc = Pc(self.root, 1)
        pc.run("finish", "1", "До")
        away = self.folder + ".away"
        os.rename(self.folder, away)
        out = pc.run("finish", "2", "Во время 1")
        self.assertEqual(out["WAITING"], "1")
        out = pc.run("finish", "3", "Во время 2")
        self.assertEqual(out["WAITING"], "2")
        self.assertIn("Журнал: 2 записи ждут отправки в " + self.folder, out["NOTICE"])
        self.assertEqual(len(pc.waiting()), 2)
        os.rename(away, self.folder)
        self.assertEqual(pc.run("start")["WAITING"], "0")
        pc.run("start")
        self.assertDelivered(["До", "Во время 1", "Во время 2"], [pc])

    def test_settings_that_cannot_be_read(self):
        pc = Pc(self.root, 1)
        with open(SETTINGS, "w", encoding="utf-8") as f:
            f.write("[journal]\nfolder %s\n" % self.folder)  # no "="
        out = pc.run("finish", "1", "Тихонов Лев")
        self.assertTrue(out["RESULT"].startswith("SHOWN Ваша оценка 5"))
        self.assertIn("Журнал класса: ошибка в записи", out["NOTICE"])
        self.assertIn(SETTINGS, out["NOTICE"])
        self.assertEqual(len(pc.waiting()), 1, "the record waits on the computer")
        self.assertEqual(os.listdir(self.folder), [])
        write_settings(self.folder)  # put right: the record goes at the next start
        pc.run("start")
        self.assertDelivered(["Тихонов Лев"], [pc])

    def test_killed_right_after_the_result_shows(self):
        for folder_there in (False, True):
            with self.subTest(folder_there=folder_there):
                shutil.rmtree(self.folder)
                if folder_there:
                    os.makedirs(self.folder)
                pc = Pc(self.root, 10 + int(folder_there))
                process = pc.start("stay", "3", "Убит %d" % folder_there)
                line = process.stdout.readline()
                self.assertTrue(line.startswith("RESULT SHOWN"), line)
                process.send_signal(signal.SIGKILL)
                process.communicate(timeout=30)
                if not folder_there:
                    # On the local disk, whole, when the result showed.
                    [name] = pc.waiting()
                    with open(os.path.join(pc.spool, name), encoding="utf-8") as f:
                        record = json.load(f)
                    self.assertEqual(record["checksum"], checksum_of(record))
                    os.makedirs(self.folder)
                pc.run("start")
                self.assertDelivered(["Убит %d" % folder_there], [pc], cut_short=True)

    @unittest.skipUnless(IN_NAMESPACE, "needs a mount namespace (unshare -Urm)")
    def test_folder_read_only_then_back(self):
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", self.folder], check=True)
        pc = Pc(self.root, 1)
        pc.run("finish", "1", "До")
        subprocess.run(["mount", "-o", "remount,ro", self.folder], check=True)
        out = pc.run("finish", "2", "Во время")
        self.assertEqual(out["WAITING"], "1")
        subprocess.run(["mount", "-o", "remount,rw", self.folder], check=True)
        pc.run("start")
        self.assertDelivered(["До", "Во время"], [pc])
        subprocess.run(["umount", self.folder], check=True)

    @unittest.skipUnless(IN_NAMESPACE, "needs a mount namespace (unshare -Urm)")
    def test_full_share(self):
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", self.folder], check=True)
        filler = os.path.join(self.folder, "filler.bin")
        try:
            with open(filler, "wb", buffering=0) as f:
                while True:
                    f.write(b"\0" * 4096)
        except OSError:
            pass
        pc = Pc(self.root, 1)
        out = pc.run("finish", "1", "Полный диск")
        self.assertEqual(out["WAITING"], "1")
        self.assertEqual(sorted(os.listdir(self.folder)), ["filler.bin"], "no partial record left")
        os.remove(filler)
        pc.run("start")
        self.assertDelivered(["Полный диск"], [pc])
        subprocess.run(["umount", self.folder], check=True)

    def test_sealed_journal(self):
        """With the teacher's key set, the spool and the folder hold nothing but sealed bytes, from the first
        answer on: no name, no typed text, no mark."""
        pc = Pc(self.root, 1)
        key = pc.run("keypair")
        write_settings(self.folder, key=key["PUBLIC"])
        sealed = b"geography-test sealed journal record 1\n"
        readable = [w.encode("utf-8") for w in ("Тайнова", "9А", "right", "chosen", "checksum")]
        # The program for the tests looks into its attempt's record with the teacher's key.
        pc.env["GEO_TEST_TEACHER_KEY"] = key["PUBLIC"] + ":" + key["SECRET"]
        process = pc.start("killat", "parttwo", "1", "Тайнова Вера")
        self.assertTrue(process.stdout.readline().startswith("AT parttwo"))
        def contents(names):
            found = {}
            for name in names:
                with open(os.path.join(pc.spool, name), "rb") as f:
                    found[os.path.join(pc.spool, name)] = f.read()
            return found

        files = contents(n for n in os.listdir(pc.spool) if n.endswith(".open"))
        self.assertEqual(len(files), 1)
        process.send_signal(signal.SIGKILL)
        process.communicate(timeout=30)
        os.rename(self.folder, self.folder + ".away")
        self.assertEqual(pc.run("finish", "3", "Тайнова Вера")["WAITING"], "2")
        files.update(contents(pc.waiting()))
        for path, data in files.items():
            self.assertTrue(data.startswith(sealed), path)
            for word in readable:
                self.assertNotIn(word, data, path)
            if os.path.exists(path):
                self.assertEqual(os.stat(path).st_mode & 0o077, 0, "the spool's files are this user's alone")
        self.assertEqual(os.stat(pc.spool).st_mode & 0o077, 0)
        os.rename(self.folder + ".away", self.folder)
        pc.run("start")
        self.assertEqual(pc.waiting(), [])
        delivered = sorted(os.listdir(self.folder))
        self.assertEqual(len(delivered), 2)
        endings = []
        for name in delivered:
            path = os.path.join(self.folder, name)
            with open(path, "rb") as f:
                self.assertTrue(f.read().startswith(sealed))
            # The teacher's key opens it; another key says so.
            read = pc.run("read", path)
            self.assertEqual((read["VERDICT"], read["NAME"]), ("0", "Тайнова Вера"))
            endings.append(read["ENDING"])
            other = pc.run("keypair")
            pc.env["GEO_TEST_TEACHER_KEY"] = other["PUBLIC"] + ":" + other["SECRET"]
            self.assertEqual(pc.run("read", path)["PROBLEM"], "зашифрована другим ключом")
            pc.env["GEO_TEST_TEACHER_KEY"] = key["PUBLIC"] + ":" + key["SECRET"]
        self.assertEqual(sorted(endings), ["0", "2"], "one finished, one left unfinished")

    def test_killed_during_the_attempt(self):
        """Killed anywhere in an attempt: after the next start exactly one record, «не завершена» where the
        attempt was, with the name and every answer given until then."""
        for point, chosen, given in (("partone", 7, 0), ("between", 15, 0), ("parttwo", 15, 5), ("done", 15, 15)):
            with self.subTest(point):
                pc = Pc(self.root, 40 + chosen + given)
                name = "Убит: " + point
                if point == "done":
                    process = pc.start("stay", "2", name)
                    expected = "RESULT SHOWN"
                else:
                    process = pc.start("killat", point, "2", name)
                    expected = "AT " + point
                line = process.stdout.readline()
                self.assertTrue(line.startswith(expected), line)
                process.send_signal(signal.SIGKILL)
                process.communicate(timeout=30)
                self.assertEqual(pc.run("start")["WAITING"], "0")
                [record] = [r for r in self.assertDelivered([name], [pc])]
                self.assertEqual(record["ending"], "finished" if point == "done" else "unfinished")
                self.assertEqual((record["name"], record["class"], record["variant"]), (name, "9А", 2))
                self.assertEqual(sum(item["chosen"] is not None for item in record["partOne"]), chosen)
                self.assertEqual(sum(item["text"] != "" for item in record["partTwo"]), given)
                if point == "parttwo":
                    self.assertEqual([item["text"] != "" for item in record["partTwo"]],
                                     [True, True, False, False, True, True, True] + [False] * 8)
                self.assertTrue(all(item["right"] for item in record["partOne"][:chosen]))
                self.assertEqual([n for n in os.listdir(pc.spool) if n != ".delivery.lock"], [],
                                 "nothing of the attempt left in the spool")
                os.remove(os.path.join(self.folder, record["id"] + SUFFIX))

    @unittest.skipUnless(IN_NAMESPACE, "needs a mount namespace (unshare -Urm)")
    def test_full_home(self):
        """The local disk full: the record goes straight to the folder; while the folder is away too, the
        start window says plainly which attempt is not saved."""
        for folder_there in (True, False):
            with self.subTest(folder_there=folder_there):
                pc = Pc(self.root, 30 + int(folder_there))
                data = pc.env["XDG_DATA_HOME"]
                os.makedirs(data)
                subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", data], check=True)
                try:
                    with open(os.path.join(data, "filler.bin"), "wb", buffering=0) as f:
                        while True:
                            f.write(b"\0" * 4096)
                except OSError:
                    pass
                if not folder_there:
                    os.rename(self.folder, self.folder + ".away")
                name = "Полный дом %d" % folder_there
                out = pc.run("finish", "1", name)
                self.assertTrue(out["RESULT"].startswith("SHOWN Ваша оценка 5"))
                if folder_there:
                    self.assertNotIn("НЕ СОХРАНЕНА", out["NOTICE"])
                    self.assertDelivered([name])
                    os.remove(os.path.join(self.folder, os.listdir(self.folder)[0]))
                else:
                    self.assertIn("ВНИМАНИЕ, учитель: работа %s, 9А (начата в " % name, out["NOTICE"])
                    self.assertIn("НЕ СОХРАНЕНА", out["NOTICE"])
                    os.rename(self.folder + ".away", self.folder)
                subprocess.run(["umount", data], check=True)

    def test_delivery_needs_no_reading_of_the_folder(self):
        """A drop folder lets students create files but not list or read them: delivery never asks to
        (it opens the folder only to flush its names, and does without where it cannot)."""
        pc = Pc(self.root, 1)
        trace = os.path.join(self.root, "trace")
        command = ["strace", "-f", "-qq", "-y", "-o", trace, "-e", "trace=open,openat,getdents64", HELPER, "finish",
                   "3", "Капля"]
        process = subprocess.run(command, env=traced_env(pc.env), cwd=pc.home, capture_output=True, text=True,
                                 timeout=120)
        self.assertEqual(process.returncode, 0, process.stderr)
        self.assertDelivered(["Капля"], [pc])
        reads = []
        with open(trace, encoding="utf-8", errors="replace") as f:
            for line in f:
                call = line.split(None, 1)[-1]
                opened_inside = '"' + self.folder + '/' in call and "O_WRONLY" not in call
                listed = call.startswith("getdents64(") and "<" + self.folder + ">" in call
                if opened_inside or listed:
                    reads.append(call.strip())
        self.assertEqual(reads, [])

    def faults(self, rules=None, **more):
        faults = {"folder": self.folder}
        if rules:
            faults["GEO_FAULT_RULES"] = rules
        faults.update(more)
        return faults

    def wait_away(self, pc, name):
        """One attempt while the folder is away: its record waits in the spool."""
        away = self.folder + ".away"
        os.rename(self.folder, away)
        self.assertEqual(pc.run("finish", "2", name)["WAITING"], "1")
        os.rename(away, self.folder)
        [waiting] = pc.waiting()
        with open(os.path.join(pc.spool, waiting), "rb") as f:
            return waiting, f.read()

    def test_faults(self):
        """Each fault: every record whole, once, in the folder or waiting, and the count true."""
        # A read error on the spool's file, or the courier unable to open it: the record stays.
        for label, rules in (("spool read error", "read@/journal-spool/=EIO"),
                             ("spool file cannot be opened", "open@/journal-spool/*$=EACCES")):
            with self.subTest(label):
                pc = Pc(self.root, len(os.listdir(self.root)))
                name, kept = self.wait_away(pc, label)
                rules = rules.replace("*", name)
                self.assertEqual(pc.run("start", faults=self.faults(rules))["WAITING"], "1")
                self.assertEqual(journal_records(self.folder), ([], []))
                with open(os.path.join(pc.spool, name), "rb") as f:
                    self.assertEqual(f.read(), kept)
                pc.run("start")
                [record] = self.assertDelivered([label], [pc])
                with open(os.path.join(self.folder, name), "rb") as f:
                    self.assertEqual(f.read(), kept)
                os.remove(os.path.join(self.folder, name))

        with self.subTest("share rename fails (EIO), then a kill"):
            pc = Pc(self.root, 90)
            pc.run("finish", "1", "Сбой переименования", faults=self.faults("rename@%s/=EIO+kill" % self.folder),
                   killed=True)
            self.assertEqual(len(pc.waiting()), 1)
            self.assertEqual(journal_records(self.folder)[0], [])
            # The delivery's temporary file, left by the kill, goes with the next delivery.
            pc.run("start")
            self.assertDelivered(["Сбой переименования"], [pc])
            shutil.rmtree(self.folder)
            os.makedirs(self.folder)

        with self.subTest("spool rename fails (EXDEV), then a kill"):
            pc = Pc(self.root, 91)
            out = pc.run("finish", "1", "Сбой очереди", faults=self.faults("rename@/journal-spool/=EXDEV+kill"),
                         killed=True)
            self.assertNotIn("RESULT", out, "killed before the result showed")
            self.assertEqual(pc.run("start")["WAITING"], "0")
            self.assertEqual(journal_records(self.folder), ([], []), "nothing half-written taken as a record")
            self.assertEqual(pc.waiting(), [])

    def test_drop_folder_that_cannot_be_flushed(self):
        """Where the folder cannot be opened, its names cannot be flushed: the spool keeps the record aside
        until the next start finds it in the folder, and sends it again when it is not there."""
        for lost in (False, True):
            with self.subTest(lost=lost):
                pc = Pc(self.root, 20 + int(lost))
                name = "Капля %d" % lost
                pc.run("finish", "1", name, faults=self.faults("open@%s$=EACCES" % self.folder))
                [record] = self.assertDelivered([name], [pc])
                [kept] = pc.aside("delivered")
                self.assertEqual(kept, record["id"] + SUFFIX)
                if lost:
                    os.remove(os.path.join(self.folder, kept))  # a power cut took the folder's new name
                self.assertEqual(pc.run("start")["WAITING"], "0")
                pc.run("start")
                self.assertDelivered([name], [pc])
                self.assertEqual(pc.aside("delivered"), [])
                os.remove(os.path.join(self.folder, kept))

    def test_planted_files(self):
        """A file of a waiting record's name in the folder is never taken for it; a link or a stranger's
        file in the spool is never delivered."""
        pc = Pc(self.root, 1)
        name, real = self.wait_away(pc, "Настоящий")
        planted = json.loads(real)
        planted.update({"name": "Подброшенный", "total": 9, "grade": 2})
        planted["checksum"] = checksum_of(planted)
        with open(os.path.join(self.folder, name), "w", encoding="utf-8") as f:
            json.dump(planted, f, ensure_ascii=False)
        # A link in the spool to a record of another computer, and a directory under a record's name.
        other = Pc(self.root, 2)
        other_name, _ = self.wait_away(other, "Чужой")
        os.symlink(os.path.join(other.spool, other_name), os.path.join(pc.spool, "link" + SUFFIX))
        os.mkdir(os.path.join(pc.spool, "folder" + SUFFIX))
        self.assertEqual(pc.run("start")["WAITING"], "0")
        self.assertEqual(pc.waiting(), [])
        records, others = journal_records(self.folder)
        self.assertEqual(others, [])
        self.assertEqual(sorted(r["name"] for r in records), ["Настоящий", "Подброшенный"])
        with open(os.path.join(self.folder, name), encoding="utf-8") as f:
            self.assertEqual(json.load(f)["name"], "Подброшенный", "the planted file is left as it was")
        beside = name[:-len(SUFFIX)] + " (2)" + SUFFIX
        with open(os.path.join(self.folder, beside), "rb") as f:
            self.assertEqual(f.read(), real, "the real record beside it, byte for byte")
        self.assertEqual({r["id"] for r in records}, {planted["id"]})
        self.assertEqual(pc.aside("not-records"), ["folder" + SUFFIX, "link" + SUFFIX])
        self.assertEqual(other.waiting(), [other_name], "the other computer's record is still its own")

    def test_file_calls_in_order(self):
        """Each copy is written and flushed before it gets its name, and its folder flushed after; the
        spool lets go of a record only after the folder's copy is durable."""
        pc = Pc(self.root, 1)
        trace = os.path.join(self.root, "trace")
        command = ["strace", "-f", "-qq", "-y", "-o", trace, "-e",
                   "trace=openat,write,fsync,fdatasync,rename,renameat,renameat2,link,unlink", HELPER, "finish", "1",
                   "Порядок"]
        process = subprocess.run(command, env=traced_env(pc.env), cwd=pc.home, capture_output=True, text=True,
                                 timeout=120)
        self.assertEqual(process.returncode, 0, process.stderr)
        [record] = self.assertDelivered(["Порядок"], [pc])
        final = record["id"] + SUFFIX
        events = []  # (call, path) of each journal call on the test's files that succeeded, in order
        begun = {}  # a call one thread began while another's came in between
        with open(trace, encoding="utf-8", errors="replace") as f:
            for line in f:
                pid, call = line.strip().split(None, 1)
                if call.endswith("<unfinished ...>"):
                    begun[pid] = call[:-len("<unfinished ...>")]
                    continue
                if call.startswith("<..."):
                    call = begun.pop(pid, "") + call.split("resumed>", 1)[-1]
                if " = -1 " in call or self.root not in call:
                    continue
                verb = call.split("(", 1)[0]
                if verb in ("write", "fsync", "fdatasync"):
                    path = call.split("<", 1)[1].split(">", 1)[0] if "<" in call else ""
                    events.append(("fsync" if verb == "fdatasync" else verb, path))
                elif verb in ("rename", "renameat", "renameat2", "link"):
                    events.append(("name", call.split('"')[3]))
                elif verb == "unlink":
                    events.append(("unlink", call.split('"')[1]))

        def index(call, test, after=-1):
            for i, (c, path) in enumerate(events):
                if i > after and c == call and test(path):
                    return i
            self.fail("no %s after event %d: %s" % (call, after, events))

        for where in (pc.spool, self.folder):
            with self.subTest(where=where):
                part = lambda path: path.startswith(where + "/." + final) and path.endswith(".part")
                wrote = index("write", part)
                flushed = index("fsync", part, wrote)
                named = index("name", lambda path: path == os.path.join(where, final), flushed)
                index("fsync", lambda path: path == where, named)
        folder_durable = index("fsync", lambda path: path == self.folder,
                               index("name", lambda path: path == os.path.join(self.folder, final)))
        let_go = index("unlink", lambda path: path == os.path.join(pc.spool, final), folder_durable)
        index("fsync", lambda path: path == pc.spool, let_go)

    def kill_sweep(self, prepare, run, label):
        """Kills the program before and after each journal call of run in turn; after each, one clean start.
        Returns the figures: trials, records lost, emptied, duplicated."""
        log = os.path.join(self.root, "calls-" + label)
        pc = Pc(self.root, 200 + len(os.listdir(self.root)))
        prepare(pc, "образец")
        pc.run(*run("образец"), faults=self.faults(GEO_FAULT_LOG=log))
        with open(log, encoding="utf-8") as f:
            calls = len(f.readlines())
        self.assertGreater(calls, 10)
        shutil.rmtree(self.folder)
        os.makedirs(self.folder)
        figures = {"trials": 0, "lost": 0, "emptied": 0, "duplicated": 0}
        base = 1000 + len(os.listdir(self.root)) * 1000

        def trial(point):
            n, when = point
            pc = Pc(self.root, base + 2 * n + (when == "after"))
            name = "%s %d %s" % (label, n, when)
            promised = prepare(pc, name)
            out = pc.run(*run(name), faults=self.faults(GEO_FAULT_KILL="%d:%s" % (n, when)), killed=True)
            promised = promised or "RESULT" in out
            waiting = pc.run("start")["WAITING"]
            try:
                records, _ = journal_records(self.folder)
                mine = [r for r in records if r["name"] == name]
                emptied = False
            except (ValueError, AssertionError):  # a record's name on bytes that are not it
                mine, emptied = [], True
            return name, promised, mine, emptied, waiting, pc.waiting()

        # Four trials at a time: each its own PC and record, all into the one folder.
        points = [(n, when) for n in range(1, calls + 1) for when in ("before", "after")]
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(trial, points))
        for name, promised, mine, emptied, waiting, left in results:
            figures["trials"] += 1
            figures["lost"] += int(promised and not mine)
            figures["duplicated"] += int(len(mine) > 1)
            figures["emptied"] += int(emptied)
            self.assertFalse(emptied, name)
            self.assertEqual((waiting, left), ("0", []), name)
            # A record kept before the kill reached the folder in any case.
            self.assertLessEqual(len(mine), 1, name)
            self.assertGreaterEqual(len(mine), int(promised), name)
        self.assertEqual(journal_records(self.folder)[1], [], "no temporary file left in the folder")
        print("\nkill sweep, %s: %s" % (label, figures))
        return figures

    def test_kill_sweep(self):
        """A kill before or after any journal call loses, empties or repeats no record the program had
        kept (journal_records checks each record whole)."""
        def fresh(pc, name):
            return False

        template = {}

        def waiting(pc, name):
            # One attempt made while the folder is away, then given a new id and name for each trial.
            if not template:
                _, kept = self.wait_away(Pc(self.root, 199), "образец")
                template.update(json.loads(kept))
            record = dict(template, id=str(uuid.uuid4()), name=name)
            record["checksum"] = checksum_of(record)
            os.makedirs(pc.spool, exist_ok=True)
            descriptor = os.open(os.path.join(pc.spool, record["id"] + SUFFIX), os.O_WRONLY | os.O_CREAT, 0o600)
            with os.fdopen(descriptor, "w", encoding="utf-8") as f:
                json.dump(record, f, ensure_ascii=False, indent=4)
            return True

        self.kill_sweep(fresh, lambda name: ("finish", "1", name), "attempt")
        self.kill_sweep(waiting, lambda name: ("start",), "waiting")

    def test_kill_sweep_shared_spool(self):
        """The same kills with the computer's spool (one user here, many processes at once): no record kept is
        lost, emptied or repeated, and once all have ended nothing waits."""
        os.mkdir(SHARED)
        os.chmod(SHARED, 0o1777)
        try:
            pc = Pc(self.root, 300)
            key = pc.run("keypair")
            write_settings(self.folder, key=key["PUBLIC"])
            log = os.path.join(self.root, "calls-shared")
            pc.run("finish", "1", "образец", faults=self.faults(GEO_FAULT_LOG=log))
            with open(log, encoding="utf-8") as f:
                calls = f.readlines()
            self.assertTrue(any(SHARED in call for call in calls), "the record was kept in the computer's spool")
            shutil.rmtree(self.folder)
            os.makedirs(self.folder)

            def trial(point):
                n, when = point
                pc = Pc(self.root, 2000 + 2 * n + (when == "after"))
                name = "общий %d %s" % (n, when)
                out = pc.run("finish", "1", name, faults=self.faults(GEO_FAULT_KILL="%d:%s" % (n, when)),
                             killed=True)
                self.assertEqual(pc.run("start")["SPOOL"], "shared")
                return name, "RESULT" in out

            points = [(n, when) for n in range(1, len(calls) + 1) for when in ("before", "after")]
            with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
                results = list(pool.map(trial, points))
            # Runs killed while another was delivering leave nothing for good: one more start takes the rest.
            self.assertEqual(Pc(self.root, 1999).run("start")["WAITING"], "0")
            self.assertEqual([n for n in os.listdir(SHARED) if n.endswith((SUFFIX, SUFFIX + ".open"))], [])
            reader = dict(pc.env, GEO_TEST_TEACHER_KEY=key["PUBLIC"] + ":" + key["SECRET"])
            listing = subprocess.run([HELPER, "readall", self.folder], env=reader, capture_output=True, text=True,
                                     check=True).stdout
            files = [line[len("FILE "):].split("|") for line in listing.splitlines() if line.startswith("FILE ")]
            self.assertEqual([f[0] for f in files if not f[0].endswith(SUFFIX)], [], "nothing but records")
            names = [f[2] for f in files]
            figures = {"trials": len(results),
                       "lost": sum(promised and name not in names for name, promised in results),
                       "emptied": sum(f[1] != "0" for f in files),
                       "duplicated": sum(names.count(name) > 1 for name, _ in results)}
            print("\nkill sweep, shared spool: %s" % figures)
            self.assertEqual((figures["lost"], figures["emptied"], figures["duplicated"]), (0, 0, 0))
        finally:
            shutil.rmtree(SHARED, ignore_errors=True)

    def test_without_settings_nothing_is_written(self):
        remove_settings()
        pc = Pc(self.root, 1)
        trace = os.path.join(self.root, "trace")
        command = ["strace", "-f", "-qq", "-o", trace, "-e", "trace=%file,%desc", HELPER, "finish", "1", "Никто"]
        process = subprocess.run(command, env=traced_env(pc.env), cwd=pc.home, capture_output=True, text=True,
                                 timeout=120)
        self.assertEqual(process.returncode, 0, process.stderr)
        self.assertIn("RESULT SHOWN Ваша оценка 5", process.stdout)
        written = []
        with open(trace, encoding="utf-8", errors="replace") as f:
            for line in f:
                call = line.split(None, 1)[-1]
                if " = -1 " in call:
                    continue  # refused: nothing written
                if call.startswith(("open(", "openat(", "creat(")):
                    if "O_WRONLY" in call or "O_RDWR" in call or "O_CREAT" in call or call.startswith("creat("):
                        if '"/dev/' not in call:
                            written.append(call.strip())
                elif call.startswith(("mkdir", "rename", "unlink", "link", "symlink", "truncate")):
                    written.append(call.strip())
        self.assertEqual(written, [])
        self.assertEqual(os.listdir(self.folder), [])
        self.assertEqual(sorted(os.listdir(pc.home)), ["runtime"])


def run_cases(case_class):
    """Runs the cases (GEO_JOURNAL_ONLY picks those whose name ends so) and exits: 0 all passed,
    1 one failed, 77 (CTest's skipped) when cases were left out, so that CTest lists the test so;
    under CI (CI=true) nothing may be left out."""
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(case_class)
    if os.environ.get("GEO_JOURNAL_ONLY"):
        suite = unittest.TestSuite(t for t in suite if t.id().endswith(os.environ["GEO_JOURNAL_ONLY"]))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        sys.exit(1)
    if result.skipped:
        if os.environ.get("CI") == "true":
            print("FAIL: %d cases skipped; CI=true, where a skipped test fails" % len(result.skipped))
            sys.exit(1)
        print("SKIP: %d cases skipped, the others passed" % len(result.skipped))
        sys.exit(77)
    sys.exit(0)


def main():
    if not IN_NAMESPACE and os.environ.get("GEO_JOURNAL_NO_NAMESPACE") != "1":
        probe = subprocess.run(["unshare", "-Urm", "true"], capture_output=True)
        if probe.returncode == 0:
            env = dict(os.environ, GEO_JOURNAL_NAMESPACE="1")
            sys.exit(subprocess.run(["unshare", "-Urm", "--propagation", "private", sys.executable,
                                     *sys.argv], env=env).returncode)
        print("unshare -Urm is not allowed here: the read-only and full folder cases are skipped")
    run_cases(Lesson)


if __name__ == "__main__":
    main()
