#include "JournalSettings.h"

#include <QCoreApplication>

namespace journal {

QString journalSettingsPath()
{
#if defined(GEO_JOURNAL_SETTINGS_FILE)
    return QStringLiteral(GEO_JOURNAL_SETTINGS_FILE);
#elif defined(Q_OS_WIN)
    return QCoreApplication::applicationDirPath() + QStringLiteral("/geography-test.ini");
#else
    return QStringLiteral("/etc/geography-test.conf");
#endif
}

} // namespace journal
