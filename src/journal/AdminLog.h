#pragma once

#include <QLoggingCategory>
#include <QString>

// Diagnostics of the class journal and the settings, in two places fed by one call:
// - Qt's logging category "geography.journal" (quiet by default;
//   QT_LOGGING_RULES="geography.*=true" shows it on stderr);
// - the admin's log, a small text file of this computer: on Windows
//   %ProgramData%\geography-test\admin.log, on Linux /var/log/geography-test/admin.log
//   when that folder is writable, else geography-test/admin.log in the user's state folder
//   ($XDG_STATE_HOME, ~/.local/state). One line an event: the time with its offset from UTC,
//   the computer, the kind, the text. Past kMaxBytes the file becomes admin.log.1 (the one
//   before is dropped), so the two stay under twice that. Its texts are the program's own
//   (why a file could not be written, which settings line is wrong): never a student's answers.
Q_DECLARE_LOGGING_CATEGORY(lcJournal)

namespace journal {

enum class AdminEvent {
    DeliveryFailed, // a record could not reach the journal folder
    Settings,       // the settings file cannot be used as written
    StartUp,        // the program could not start
};

// Logs the event under lcJournal and appends it to the admin's log; never throws, never blocks
// for long (a log that cannot be written is left alone).
void reportToAdmin(AdminEvent event, const QString &text);

// The admin's log file of this computer (see above).
QString adminLogPath();

// For the tests: the log file to use instead of adminLogPath(); empty for the default.
void setAdminLogPath(const QString &path);

constexpr qint64 kMaxAdminLogBytes = 256 * 1024;

} // namespace journal
