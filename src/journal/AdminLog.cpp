/*
 * Writes events for an administrator as tab-separated lines to a log file, with one older copy
 * kept beside it. reportToAdmin() builds the line, has adminLogPath() pick the file, then rotates
 * and appends under logMutex. The same mutex guards the path that setAdminLogPath() sets.
 */
#include "AdminLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QSysInfo>

Q_LOGGING_CATEGORY(lcJournal, "geography.journal", QtCriticalMsg)

namespace journal {

namespace {

QMutex logMutex;
QString chosenPath;

const char *eventName(AdminEvent event)
{
    switch (event) {
    case AdminEvent::DeliveryFailed:
        return "delivery failed";
    case AdminEvent::Settings:
        return "settings";
    case AdminEvent::StartUp:
        return "start-up";
    }
    return "event";
}

// One line, whatever the text holds.
QString oneLine(QString text)
{
    // Tabs count as control characters too, so the text cannot add a field: "a\tb\n" becomes "a
    // b".
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text.trimmed();
}

bool writableFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && info.isWritable();
}

} // namespace

QString adminLogPath()
{
    {
        QMutexLocker lock(&logMutex);
        if (!chosenPath.isEmpty())
            return chosenPath;
    }
#if defined(Q_OS_WIN)
    const QString machine = QDir::fromNativeSeparators(qEnvironmentVariable("ProgramData"));
    return machine + QStringLiteral("/geography-test/admin.log");
#else
    // Taken only where the folder already exists and is writable; otherwise the log goes under the
    // user's own state folder.
    if (writableFolder(QStringLiteral("/var/log/geography-test")))
        return QStringLiteral("/var/log/geography-test/admin.log");
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/geography-test/admin.log");
#endif
}

void setAdminLogPath(const QString &path)
{
    QMutexLocker lock(&logMutex);
    chosenPath = path;
}

void reportToAdmin(AdminEvent event, const QString &text)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The explicit UTC offset makes ISODate print it, as in +02:00. One arg() call fills all four
    // places, so a "%2" within the text stays as it is.
    const QString line = QStringLiteral("%1\t%2\t%3\t%4\n")
                             .arg(now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate),
                                  oneLine(QSysInfo::machineHostName()), QLatin1String(eventName(event)),
                                  oneLine(text));
    qCWarning(lcJournal).noquote() << eventName(event) << oneLine(text);

    // Fetched before locking, as adminLogPath() takes the same non-recursive mutex and would
    // otherwise deadlock.
    const QString path = adminLogPath();
    QMutexLocker lock(&logMutex);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A missing file has size 0. The old copy goes first because QFile::rename() does not
    // overwrite.
    if (QFileInfo(path).size() >= kMaxAdminLogBytes) {
        QFile::remove(path + QStringLiteral(".1"));
        QFile::rename(path, path + QStringLiteral(".1"));
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        file.write(line.toUtf8());
}

} // namespace journal
