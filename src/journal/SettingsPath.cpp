/*
 * Names the two fixed places the journal depends on, its settings file and the computer's shared
 * spool. Each is chosen when the program is built: a path given by the build wins, then the
 * Windows place, then the Unix one.
 */
#include "JournalSettings.h"
#include "JournalSpool.h"

#include <QCoreApplication>
#include <QDir>

#if defined(Q_OS_WIN) && !defined(GEO_JOURNAL_SHARED_SPOOL)
#include <shlobj.h>
#endif

namespace journal {

QString journalSettingsPath()
{
#if defined(GEO_JOURNAL_SETTINGS_FILE)
    return QStringLiteral(GEO_JOURNAL_SETTINGS_FILE);
#elif defined(Q_OS_WIN)
    // Beside the program itself; Qt needs the application object to exist before it can tell this
    // directory.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/geography-test.ini");
#else
    return QStringLiteral("/etc/geography-test.conf");
#endif
}

// Never taken from the environment: the folder's safety is checked, but a student must not pick it.
QString JournalSpool::sharedDir()
{
#if defined(GEO_JOURNAL_SHARED_SPOOL)
    return QStringLiteral(GEO_JOURNAL_SHARED_SPOOL);
#elif defined(Q_OS_WIN)
    PWSTR path = nullptr;
    QString data;
    if (SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &path) == S_OK)
        data = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    // Windows asks for this buffer to be freed whether or not the call succeeded, and freeing null
    // does nothing.
    CoTaskMemFree(path);
    // Without the ProgramData folder the result is empty, not a path that starts at the root of
    // the current drive.
    return data.isEmpty() ? QString() : data + QStringLiteral("/geography-test/journal-spool");
#else
    return QStringLiteral("/var/spool/geography-test");
#endif
}

} // namespace journal
