#include "JournalSpool.h"

#include "DurableFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace journal {

JournalSpool::JournalSpool(QString dir)
    : m_dir(std::move(dir))
{
    QDir().mkpath(m_dir);
}

QString JournalSpool::defaultDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/geography-test/journal-spool");
}

bool JournalSpool::store(const JournalRecord &record, QString *error, Flush flush)
{
    QDir().mkpath(m_dir);
    return writeDurably(m_dir, recordFileName(record), recordBytes(record), error, flush);
}

QStringList JournalSpool::pending() const
{
    return QDir(m_dir).entryList({QStringLiteral("*") + QLatin1String(kRecordSuffix)}, QDir::Files,
                                 QDir::Name);
}

// A temporary file that old was left by a process that ended while storing.
constexpr qint64 kStaleSeconds = 600;

JournalSpool::Delivery JournalSpool::deliverTo(const QString &folder)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (const QFileInfo &left : QDir(m_dir).entryInfoList({QStringLiteral("*") + QLatin1String(kPartialSuffix)},
                                                           QDir::Files | QDir::Hidden)) {
        if (left.lastModified().secsTo(now) > kStaleSeconds)
            QFile::remove(left.filePath());
    }
    Delivery delivery;
    const QStringList names = pending();
    const QDir spool(m_dir);
    const QDir target(folder);
    for (const QString &name : names) {
        if (!delivery.problem.isEmpty()) {
            ++delivery.waiting;
            continue;
        }
        // The spool's copy reaches the disk first: it is the one kept while the folder is away.
        flushToDisk(spool.filePath(name));
        QFile file(spool.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue; // another process of this user delivered it meanwhile
        const QByteArray bytes = file.readAll();
        file.close();

        QString error;
        if (!target.exists()) {
            delivery.problem = QStringLiteral("folder not found");
        } else if (!writeDurably(folder, name, bytes, &error) && !QFileInfo::exists(target.filePath(name))) {
            delivery.problem = error;
        }
        if (!delivery.problem.isEmpty()) {
            ++delivery.waiting;
            continue;
        }
        QFile::remove(spool.filePath(name));
        ++delivery.delivered;
    }
    return delivery;
}

} // namespace journal
