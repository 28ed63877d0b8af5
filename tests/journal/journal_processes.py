#!/usr/bin/env python3
"""The class journal with real processes on real folders.

Each "PC" is a process of the program built for the tests with a local data
folder (its spool) of its own; they all deliver into one journal folder.
Cases that need a folder to go read-only or full run in a user and mount
namespace of their own (unshare -Urm), where a small tmpfs stands for the
school's share.

usage: journal_processes.py JOURNAL_ATTEMPT SETTINGS_FILE
"""
import hashlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

HELPER = os.path.abspath(sys.argv[1])
SETTINGS = sys.argv[2]
IN_NAMESPACE = os.environ.get("GEO_JOURNAL_NAMESPACE") == "1"
SUFFIX = ".geojournal"


def checksum_of(record):
    """The record's checksum worked out again, independently of the program."""
    rest = {k: v for k, v in record.items() if k != "checksum"}
    canonical = json.dumps(rest, ensure_ascii=False, sort_keys=True, separators=(",", ":"))
    return "sha256:" + hashlib.sha256(canonical.encode("utf-8")).hexdigest()


def write_settings(folder, variant=None):
    os.makedirs(os.path.dirname(SETTINGS), exist_ok=True)
    with open(SETTINGS, "w", encoding="utf-8") as f:
        f.write("[journal]\nfolder=%s\n" % folder)
        if variant:
            f.write("variant=%d\n" % variant)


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
        assert name == record["id"] + SUFFIX, name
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

    def start(self, *args):
        return subprocess.Popen([HELPER, *args], env=self.env, cwd=self.home, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)

    def run(self, *args):
        process = self.start(*args)
        out, _ = process.communicate(timeout=60)
        assert process.returncode == 0, (args, process.returncode, out)
        return dict(line.split(" ", 1) for line in out.splitlines() if " " in line)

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

    def test_delivery_needs_no_reading_of_the_folder(self):
        """A drop folder lets students create files but not list or read them: delivery never asks to."""
        pc = Pc(self.root, 1)
        trace = os.path.join(self.root, "trace")
        command = ["strace", "-f", "-qq", "-o", trace, "-e", "trace=open,openat,getdents64", HELPER, "finish", "3",
                   "Капля"]
        process = subprocess.run(command, env=traced_env(pc.env), cwd=pc.home, capture_output=True, text=True,
                                 timeout=120)
        self.assertEqual(process.returncode, 0, process.stderr)
        self.assertDelivered(["Капля"], [pc])
        reads = []
        with open(trace, encoding="utf-8", errors="replace") as f:
            for line in f:
                call = line.split(None, 1)[-1]
                if '"' + self.folder in call and ("O_WRONLY" not in call or "O_DIRECTORY" in call):
                    reads.append(call.strip())
        self.assertEqual(reads, [])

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


def main():
    if not IN_NAMESPACE and os.environ.get("GEO_JOURNAL_NO_NAMESPACE") != "1":
        probe = subprocess.run(["unshare", "-Urm", "true"], capture_output=True)
        if probe.returncode == 0:
            env = dict(os.environ, GEO_JOURNAL_NAMESPACE="1")
            sys.exit(subprocess.run(["unshare", "-Urm", "--propagation", "private", sys.executable,
                                     *sys.argv], env=env).returncode)
        print("unshare -Urm is not allowed here: the read-only and full folder cases are skipped")
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(Lesson)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        sys.exit(1)
    # Cases left out make the whole test skipped (CTest's code 77), so that CTest lists it so;
    # under CI (CI=true) nothing may be left out.
    if result.skipped:
        if os.environ.get("CI") == "true":
            print("FAIL: %d cases skipped; CI=true, where a skipped test fails" % len(result.skipped))
            sys.exit(1)
        print("SKIP: %d cases skipped, the others passed" % len(result.skipped))
        sys.exit(77)
    sys.exit(0)


if __name__ == "__main__":
    main()
