#!/usr/bin/env python3
"""The computer's spool with real processes of real users.

Two students of one lab PC, each with an account (uid) and a home of their own,
run the program built for the tests (setpriv) with the teacher's key set: the
sealed records of both wait in one sticky folder, and either one's run carries
the other's to the journal folder. Needs root (to become the two users); where
it is not root, every case is skipped, and under CI (CI=true) that fails.

usage: journal_shared.py JOURNAL_ATTEMPT SETTINGS_FILE FAULT_SHIM SHARED_SPOOL
"""
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # the import below leaves no cache in the source tree
import journal_processes as lab

SHARED = os.path.abspath(sys.argv[4])
SUFFIX = lab.SUFFIX
SEALED = b"geography-test sealed journal record 1\n"
STUDENT_A, STUDENT_B = 64101, 64102
UNFINISHED = "2"  # JournalRecord::Ending::Unfinished
# One process that holds a lock file (flock) until it is killed.
HOLD = "import fcntl, sys, time; f = open(sys.argv[1]); fcntl.flock(f, fcntl.LOCK_EX); print('held', flush=True); " \
       "time.sleep(300)"


def real_root():
    """Root of the machine, not of a user namespace (where no other uid is mapped)."""
    if os.geteuid() != 0:
        return False
    with open("/proc/self/uid_map", encoding="ascii") as f:
        return f.read().split()[:3] == ["0", "0", "4294967295"]


def make_spool(path, mode=0o1777, owner=0):
    os.mkdir(path)
    os.chown(path, owner, owner)
    os.chmod(path, mode)


def remove(path):
    if os.path.islink(path) or os.path.isfile(path):
        os.remove(path)
    elif os.path.isdir(path):
        shutil.rmtree(path)


class Student(lab.Pc):
    """One student's account on the lab PC: a uid and a home of its own."""

    def __init__(self, root, number, uid):
        super().__init__(root, number)
        self.uid = uid
        for where, _, files in os.walk(self.home):
            os.chown(where, uid, uid)
            for name in files:
                os.chown(os.path.join(where, name), uid, uid)

    def start(self, *args, faults=None):
        assert faults is None
        # A strict umask, as a careful lab sets: the computer's spool must still let others read its files.
        command = ["setpriv", "--reuid=%d" % self.uid, "--regid=%d" % self.uid, "--clear-groups", "sh", "-c",
                   'umask 077 && exec "$0" "$@"', lab.HELPER, *args]
        return subprocess.Popen(command, env=self.env, cwd=self.home, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)

    def plant(self, *command):
        """Something the student does by hand, as the student."""
        subprocess.run(["setpriv", "--reuid=%d" % self.uid, "--regid=%d" % self.uid, "--clear-groups", *command],
                       check=True, cwd=self.home)


@unittest.skipUnless(real_root(), "needs root, to run the program as two users")
class SharedSpool(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="geo-shared-")
        os.chmod(self.root, 0o755)
        self.folder = os.path.join(self.root, "journal")
        os.mkdir(self.folder)
        os.chmod(self.folder, 0o777)
        remove(SHARED)
        make_spool(SHARED)
        keys = subprocess.run([lab.HELPER, "keypair"], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                              capture_output=True, text=True, check=True).stdout.split()
        self.key = dict(zip(keys[0::2], keys[1::2]))
        lab.write_settings(self.folder, key=self.key["PUBLIC"])
        os.chmod(lab.SETTINGS, 0o644)
        self.a = Student(self.root, 1, STUDENT_A)
        self.b = Student(self.root, 2, STUDENT_B)

    def tearDown(self):
        lab.remove_settings()
        remove(SHARED)
        remove(SHARED + ".real")
        shutil.rmtree(self.root, ignore_errors=True)

    def in_folder(self):
        """The folder's files as the teacher reads them: [(file, verdict, name, ending)]."""
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
                   GEO_TEST_TEACHER_KEY=self.key["PUBLIC"] + ":" + self.key["SECRET"])
        out = subprocess.run([lab.HELPER, "readall", self.folder], env=env, capture_output=True, text=True,
                             check=True).stdout
        return [tuple(line[len("FILE "):].split("|")) for line in out.splitlines() if line.startswith("FILE ")]

    def shared_records(self, uid):
        """The names of uid's records (and open records) in the computer's spool."""
        return sorted(n for n in os.listdir(SHARED) if (n.endswith(SUFFIX) or n.endswith(SUFFIX + ".open"))
                      and os.lstat(os.path.join(SHARED, n)).st_uid == uid)

    def away(self):
        os.rename(self.folder, self.folder + ".away")

    def back(self):
        os.rename(self.folder + ".away", self.folder)

    def test_a_record_waiting_goes_with_another_students_run(self):
        self.away()
        out = self.a.run("finish", "1", "Первая Анна")
        self.assertEqual((out["WAITING"], out["SPOOL"]), ("1", "shared"))
        [name] = self.shared_records(STUDENT_A)
        path = os.path.join(SHARED, name)
        with open(path, "rb") as f:
            self.assertTrue(f.read().startswith(SEALED), "nothing readable in the computer's spool")
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o644)
        self.assertEqual(self.a.waiting(), [], "not in the student's own spool as well")
        self.back()

        # The other student's start carries it, and cannot remove it (the sticky bit): left to its owner.
        self.assertEqual(self.b.run("start")["WAITING"], "0", "a record in the folder is not waiting")
        self.assertEqual(self.in_folder(), [(name, "0", "Первая Анна", "0")])
        self.assertEqual(self.shared_records(STUDENT_A), [name])
        self.assertEqual(self.b.run("start")["WAITING"], "0")
        self.assertEqual(len(self.in_folder()), 1, "the same bytes again write nothing new")

        # The owner's next start finds it in the folder, byte for byte, and removes it.
        self.assertEqual(self.a.run("start")["WAITING"], "0")
        self.assertEqual(self.shared_records(STUDENT_A), [])
        self.assertEqual(self.in_folder(), [(name, "0", "Первая Анна", "0")])

    def test_records_of_both_wait_while_the_folder_is_away(self):
        self.away()
        self.assertEqual(self.a.run("finish", "1", "Анна")["WAITING"], "1")
        # The other's record counts as waiting on this computer once a pass has read it.
        self.assertEqual(self.b.run("finish", "2", "Борис")["WAITING"], "2")
        self.back()
        self.assertEqual(self.a.run("start")["WAITING"], "0")
        self.assertEqual(sorted(r[2] for r in self.in_folder()), ["Анна", "Борис"])
        self.assertEqual((self.shared_records(STUDENT_A), len(self.shared_records(STUDENT_B))), ([], 1))
        self.b.run("start")
        self.assertEqual(self.shared_records(STUDENT_B), [])
        self.assertEqual(len(self.in_folder()), 2)

    def test_an_attempt_killed_goes_with_another_students_run(self):
        # The program for the tests looks into its attempt's record with the teacher's key.
        self.a.env["GEO_TEST_TEACHER_KEY"] = self.key["PUBLIC"] + ":" + self.key["SECRET"]
        process = self.a.start("killat", "parttwo", "2", "Прерванная Вера")
        self.assertTrue(process.stdout.readline().startswith("AT parttwo"))
        try:
            # While its student is on it, the attempt is no one else's to deliver.
            self.assertEqual(self.b.run("start")["WAITING"], "0")
            self.assertEqual(self.in_folder(), [])
        finally:
            process.send_signal(signal.SIGKILL)
            process.communicate(timeout=30)
        self.assertEqual(self.b.run("start")["WAITING"], "0")
        [(name, verdict, student, ending)] = self.in_folder()
        self.assertEqual((verdict, student, ending), ("0", "Прерванная Вера", UNFINISHED))
        # Its owner's next start closes it as it stood: the same bytes, nothing new, nothing left.
        self.a.run("start")
        self.assertEqual(self.in_folder(), [(name, "0", "Прерванная Вера", UNFINISHED)])
        self.assertEqual(self.shared_records(STUDENT_A), [])

    def test_files_planted_in_the_spool(self):
        """What a student puts into the computer's spool under a record's name is never delivered and never
        counted; the student's own runs rename it out of the way, no one else's can move it."""
        # The lock of A's deliveries, made by B before A's first run, open to all and held by B: A delivers
        # all the same.
        lock = os.path.join(SHARED, ".delivery-%d.lock" % STUDENT_A)
        self.b.plant("sh", "-c", 'umask 0 && : >"$1"', "-", lock)
        holder = subprocess.Popen(["setpriv", "--reuid=%d" % STUDENT_B, "--regid=%d" % STUDENT_B, "--clear-groups",
                                   "/usr/bin/python3", "-c", HOLD, lock], stdout=subprocess.PIPE, text=True)
        self.addCleanup(holder.wait)
        self.addCleanup(holder.kill)
        self.assertEqual(holder.stdout.readline(), "held\n")
        self.away()
        self.a.run("finish", "3", "Настоящая")
        [real] = self.shared_records(STUDENT_A)
        # A whole record of the program's, but readable: made where no key is set.
        lab.write_settings(self.folder)
        self.b.run("finish", "1", "Подброшенный")
        lab.write_settings(self.folder, key=self.key["PUBLIC"])
        [readable] = self.b.waiting()
        plain = os.path.join(SHARED, "plain" + SUFFIX)
        self.b.plant("cp", os.path.join(self.b.spool, readable), plain)
        self.b.plant("rm", os.path.join(self.b.spool, readable))
        self.b.plant("sh", "-c", 'echo "{}" > "$1"', "-", os.path.join(SHARED, "empty" + SUFFIX))
        self.b.plant("ln", "-s", os.path.join(SHARED, real), os.path.join(SHARED, "link" + SUFFIX))
        self.b.plant("mkfifo", os.path.join(SHARED, "pipe" + SUFFIX))
        self.back()
        self.assertEqual(self.a.run("start")["WAITING"], "0")
        self.assertEqual([r[2] for r in self.in_folder()], ["Настоящая"])
        self.assertEqual(self.b.run("start")["WAITING"], "0")
        self.assertEqual([r[2] for r in self.in_folder()], ["Настоящая"])
        self.assertEqual(self.shared_records(STUDENT_B), [])
        self.assertEqual(sorted(n for n in os.listdir(SHARED) if n.endswith(".not-records")),
                         ["empty%s.not-records" % SUFFIX, "link%s.not-records" % SUFFIX,
                          "pipe%s.not-records" % SUFFIX, "plain%s.not-records" % SUFFIX])

    def test_an_unsafe_spool_is_not_used(self):
        """Where the computer's spool is not safe (or there is no key), each student's own spool keeps the
        record, as without it."""
        def not_sticky():
            os.chmod(SHARED, 0o777)

        def a_students():
            os.chown(SHARED, STUDENT_B, STUDENT_B)

        def a_link():
            os.rename(SHARED, SHARED + ".real")
            os.symlink(SHARED + ".real", SHARED)

        def a_file():
            os.rmdir(SHARED)
            with open(SHARED, "w", encoding="utf-8") as f:
                f.write("")

        def no_key():
            lab.write_settings(self.folder)

        for n, (label, change) in enumerate((("not sticky", not_sticky), ("owned by a student", a_students),
                                             ("a link to a safe folder", a_link), ("a file", a_file),
                                             ("no key", no_key))):
            with self.subTest(label):
                change()
                student = Student(self.root, 10 + n, STUDENT_A)
                self.away()
                out = student.run("finish", "1", label)
                self.back()
                self.assertEqual((out["WAITING"], out["SPOOL"]), ("1", "own"))
                self.assertEqual(len(student.waiting()), 1)
                real = SHARED + ".real" if os.path.islink(SHARED) else SHARED
                if os.path.isdir(real):
                    self.assertEqual([n for n in os.listdir(real) if not n.startswith(".")], [])
                remove(SHARED)
                remove(SHARED + ".real")
                make_spool(SHARED)
                lab.write_settings(self.folder, key=self.key["PUBLIC"])


def main():
    lab.run_cases(SharedSpool)


if __name__ == "__main__":
    main()
