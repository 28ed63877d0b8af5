#include "JournalSpool.h"

#include "DurableFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#if !defined(Q_OS_WIN)
#include <unistd.h>
#endif

namespace journal {

namespace {

const QString kDelivered = QStringLiteral("delivered");
const QString kNotRecords = QStringLiteral("not-records");
const QString kOpenSuffix = QStringLiteral(".open");

// A temporary file that old was left by a process that ended while storing.
constexpr qint64 kStaleSeconds = 600;

// Names tried in the folder for one record before it waits for the teacher.
constexpr int kNamesTried = 20;

void makePrivateDir(const QString &dir)
{
    if (QDir().mkpath(dir))
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// "<id> (2).geojournal" beside a different "<id>.geojournal".
QString nameBeside(const QString &name, int n)
{
    const QString stem = name.left(name.size() - qsizetype(qstrlen(kRecordSuffix)));
    return QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(QLatin1String(kRecordSuffix));
}

bool isOwnRegularFile(const QFileInfo &file)
{
#if defined(Q_OS_WIN)
    return file.isFile() && !file.isSymLink();
#else
    return file.isFile() && !file.isSymLink() && file.ownerId() == uint(::geteuid());
#endif
}

void setAside(const QString &spool, const QString &name)
{
    const QString aside = QDir(spool).filePath(kNotRecords);
    makePrivateDir(aside);
    QString target = QDir(aside).filePath(name);
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = QDir(aside).filePath(QStringLiteral("%1.%2").arg(name).arg(n));
    if (moveWithoutReplacing(QDir(spool).filePath(name), target))
        syncFolder(spool);
}

} // namespace

JournalSpool::JournalSpool(QString dir)
    : m_dir(std::move(dir))
{
    makePrivateDir(m_dir);
}

QString JournalSpool::defaultDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/geography-test/journal-spool");
}

bool JournalSpool::store(const JournalRecord &record, QString *error)
{
    return store(recordFileName(record), recordBytes(record), error);
}

bool JournalSpool::store(const QString &name, const QByteArray &bytes, QString *error)
{
    makePrivateDir(m_dir);
    return writeDurably(m_dir, name, bytes, error);
}

JournalSpool::InFolder JournalSpool::putInFolder(const QString &folder, const QString &name, const QByteArray &bytes)
{
    InFolder put;
    const QDir target(folder);
    if (!target.exists()) {
        put.problem = QStringLiteral("folder not found");
        return put;
    }
    for (int n = 1; n <= kNamesTried && put.name.isEmpty() && put.problem.isEmpty(); ++n) {
        const QString tried = n == 1 ? name : nameBeside(name, n);
        const Placed placed = placeFile(folder, tried, bytes, Place::Folder);
        if (placed.result == Placed::Written) {
            put.name = tried;
            put.durable = placed.nameDurable;
        } else if (placed.result == Placed::Failed) {
            put.problem = placed.error;
        } else {
            // Taken: the same bytes are this record delivered by a pass cut short; anything
            // else (or what cannot be read back) stays, and the record goes in beside it.
            const ReadBack there = readWhole(target.filePath(tried), kLargestRecordBytes);
            if (there.result == ReadBack::Read && there.bytes == bytes) {
                put.name = tried;
                put.durable = syncFolder(folder);
            }
        }
    }
    if (put.name.isEmpty() && put.problem.isEmpty())
        put.problem = QStringLiteral("no free name for %1").arg(name);
    return put;
}

bool JournalSpool::storeOpen(const QString &id, const QByteArray &bytes)
{
    makePrivateDir(m_dir);
    return replaceFile(m_dir, id + QLatin1String(kRecordSuffix) + kOpenSuffix, bytes).result == Placed::Written;
}

void JournalSpool::removeOpen(const QString &id)
{
    removeDurably(QDir(m_dir).filePath(id + QLatin1String(kRecordSuffix) + kOpenSuffix));
    QFile::remove(openLockPath(id));
}

QString JournalSpool::openLockPath(const QString &id) const
{
    return QDir(m_dir).filePath(QStringLiteral(".%1.lock").arg(id));
}

int JournalSpool::closeLeftOpen()
{
    int closed = 0;
    const QString suffix = QLatin1String(kRecordSuffix) + kOpenSuffix;
    for (const QString &name : QDir(m_dir).entryList({QStringLiteral("*") + suffix}, QDir::Files | QDir::System)) {
        const QString id = name.left(name.size() - suffix.size());
        const ProcessLock lock(openLockPath(id));
        if (!lock.held())
            continue; // its attempt is under way in another process
        const QString path = QDir(m_dir).filePath(name);
        const ReadBack back = readWhole(path, kLargestRecordBytes);
        if (back.result == ReadBack::Failed && !QFileInfo::exists(path))
            continue; // finished meanwhile
        if (back.result == ReadBack::Failed)
            continue; // kept for another try: a read error is not an empty record
        if (back.result != ReadBack::Read || !isRecordFile(readRecord(back.bytes))) {
            setAside(m_dir, name);
            continue;
        }
        // Where the finished record is in place already (the process ended just after), it stands.
        const Placed placed = placeFile(m_dir, id + QLatin1String(kRecordSuffix), back.bytes);
        if (placed.result == Placed::Failed)
            continue;
        removeDurably(path);
        QFile::remove(openLockPath(id));
        closed += placed.result == Placed::Written;
    }
    return closed;
}

QStringList JournalSpool::pending() const
{
    QStringList names;
    for (const QFileInfo &file : QDir(m_dir).entryInfoList({QStringLiteral("*") + QLatin1String(kRecordSuffix)},
                                                           QDir::Files | QDir::System, QDir::Name)) {
        if (isOwnRegularFile(file))
            names << file.fileName();
    }
    return names;
}

int JournalSpool::count() const
{
    const QFileInfo dir(m_dir);
    if (!dir.isDir() || !dir.isReadable())
        return -1;
    return int(pending().size());
}

void JournalSpool::confirmDelivered(const QString &folder)
{
    const QString aside = QDir(m_dir).filePath(kDelivered);
    const QStringList names = QDir(aside).entryList({QStringLiteral("*") + QLatin1String(kRecordSuffix)},
                                                    QDir::Files);
    for (const QString &name : names) {
        // The folder cannot be read, but a name in it can be looked up.
        if (QFileInfo::exists(QDir(folder).filePath(name)))
            removeDurably(QDir(aside).filePath(name));
        else if (moveWithoutReplacing(QDir(aside).filePath(name), QDir(m_dir).filePath(name)))
            syncFolder(m_dir);
    }
}

JournalSpool::Delivery JournalSpool::deliverTo(const QString &folder, Aside aside)
{
    Delivery delivery;
    // One delivery of this spool at a time, so that a temporary file of a delivery in the folder
    // is always one that ended (see Place::Folder).
    const ProcessLock lock(QDir(m_dir).filePath(QStringLiteral(".delivery.lock")));
    if (!lock.held()) {
        delivery.waiting = count();
        delivery.problem = QStringLiteral("another delivery is under way");
        return delivery;
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (const QFileInfo &left : QDir(m_dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isPartialName(left.fileName())
            && (left.lastModified().secsTo(now) > kStaleSeconds || leftByAnEndedProcess(left.fileName())))
            QFile::remove(left.filePath());
    }
    const QDir target(folder);
    if (aside == Aside::Confirm && target.exists())
        confirmDelivered(folder);

    // Anything with a record's name that is not a regular file of this user.
    for (const QFileInfo &file : QDir(m_dir).entryInfoList({QStringLiteral("*") + QLatin1String(kRecordSuffix)},
                                                           QDir::AllEntries | QDir::System | QDir::Hidden
                                                               | QDir::NoDotAndDotDot)) {
        if (!isOwnRegularFile(file))
            setAside(m_dir, file.fileName());
    }

    const QDir spool(m_dir);
    for (const QString &name : pending()) {
        const ReadBack back = readWhole(spool.filePath(name), kLargestRecordBytes);
        if (back.result == ReadBack::Failed) {
            // Kept as it is: a read error is never taken for an empty record.
            delivery.problem = QStringLiteral("cannot read %1: %2").arg(name, back.error);
            break;
        }
        if (back.result != ReadBack::Read || !isRecordFile(readRecord(back.bytes))) {
            setAside(m_dir, name);
            continue;
        }
        const InFolder put = putInFolder(folder, name, back.bytes);
        if (put.name.isEmpty()) {
            delivery.problem = put.problem;
            break;
        }
        if (put.durable) {
            removeDurably(spool.filePath(name));
        } else {
            const QString asideDir = spool.filePath(kDelivered);
            makePrivateDir(asideDir);
            // Should even that fail, the record stays and is sent again: the same bytes, no new file.
            if (moveWithoutReplacing(spool.filePath(name), QDir(asideDir).filePath(put.name)))
                syncFolder(m_dir);
        }
        ++delivery.delivered;
    }
    delivery.waiting = count();
    return delivery;
}

} // namespace journal
