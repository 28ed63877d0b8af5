#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace journal {

// The teacher's settings of the class journal, from an INI file that only an
// administrator can change:
//
//   [journal]
//   folder=\\server\share\geo     the journal folder (local, mounted, or UNC)
//   variant=2                     optional: this PC gives variant 2 only
//   key=<base64>                  optional: the teacher's public key; every
//                                 record is sealed to it before it is written
//
// Values are taken as written, backslashes and commas included.
struct JournalSettings {
    enum class State {
        Off,        // no settings file: the program keeps no journal at all
        On,         // read: records go to folder
        Unreadable, // a file exists but cannot be used: records wait in the spool
    };

    State state = State::Off;
    QString folder;              // non-empty when On
    std::optional<int> variant;  // 1..3 when the file fixes one
    QByteArray publicKey;        // the teacher's key, when the file gives one
    bool keyBroken = false;      // a key= line that is no key: nothing is kept (never unsealed)
    QString problem;             // for the teacher, in Russian, when something is wrong

    bool journalOn() const { return state != State::Off; }
};

// Reads the settings file at path. A missing file is Off, and so is one with
// a [test] section and no [journal]; a file that cannot be opened, has no
// [journal] folder, or names no valid variant says so in problem (a bad
// variant leaves the folder in use).
JournalSettings readJournalSettings(const QString &path);

// The exam conditions the teacher may set in the same file, with or without
// the journal:
//
//   [test]
//   minutes=40    optional: each attempt ends after 40 minutes (1..600)
//   leaving=1     optional, with the journal only: the record keeps each time
//                 the student left the test for another program
struct TestSettings {
    std::optional<int> minutes;
    bool recordLeaving = false;
    QString problem; // for the teacher, in Russian, when a value is wrong (and not used)
};

inline constexpr int kMaxMinutes = 600;

// Reads [test] of the settings file at path; journalOn as the journal's settings say.
TestSettings readTestSettings(const QString &path, bool journalOn);

// Where this program looks for its settings: on Windows geography-test.ini
// beside the program, elsewhere /etc/geography-test.conf. Defined in
// SettingsPath.cpp, which each program compiles itself, so that a program
// built for the tests (GEO_JOURNAL_SETTINGS_FILE) reads a file of its own.
QString journalSettingsPath();

} // namespace journal
