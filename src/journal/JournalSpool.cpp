#include "JournalSpool.h"

#include "DurableFile.h"
#include "SealedRecord.h"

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

} // namespace

JournalSpool::JournalSpool(QString dir)
    : m_dir(std::move(dir))
    , m_private(m_dir)
{
    makePrivateDir(m_dir);
}

JournalSpool::JournalSpool(QString dir, QString privateDir)
    : m_dir(std::move(dir))
    , m_private(std::move(privateDir))
    , m_shared(true)
{
    makePrivateDir(m_private);
}

bool JournalSpool::belongsHere(const QByteArray &bytes) const
{
    // The computer's spool is used for sealed records only: a readable one there is not the program's.
    return (!m_shared || isSealed(bytes)) && isRecordFile(readRecord(bytes));
}

QString JournalSpool::asidePath(const QString &name, const QString &kind) const
{
    // In the computer's spool a folder of one user's would be no one else's: renamed in place.
    return m_shared ? QDir(m_dir).filePath(name + QLatin1Char('.') + kind)
                    : QDir(QDir(m_dir).filePath(kind)).filePath(name);
}

void JournalSpool::setAside(const QString &name, const QString &kind) const
{
    if (!m_shared)
        makePrivateDir(QDir(m_dir).filePath(kind));
    QString target = asidePath(name, kind);
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = asidePath(name, kind) + QStringLiteral(".%1").arg(n);
    if (moveWithoutReplacing(QDir(m_dir).filePath(name), target))
        syncFolder(m_dir);
}

QStringList JournalSpool::keptAside(const QString &kind) const
{
    const QString suffix = QLatin1String(kRecordSuffix);
    if (!m_shared)
        return QDir(QDir(m_dir).filePath(kind)).entryList({QStringLiteral("*") + suffix}, QDir::Files);
    QStringList names;
    const QString ending = suffix + QLatin1Char('.') + kind;
    for (const QFileInfo &file : QDir(m_dir).entryInfoList({QStringLiteral("*") + ending}, QDir::Files)) {
        if (isOwnRegularFile(file) && ownedByThisUser(file.filePath()))
            names << file.fileName().chopped(kind.size() + 1);
    }
    return names;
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
    if (!m_shared)
        makePrivateDir(m_dir);
    const Placed placed = placeFile(m_dir, name, bytes, m_shared ? Place::SharedSpool : Place::Spool);
    if (error)
        *error = placed.result == Placed::NameTaken ? QStringLiteral("%1 exists").arg(name) : placed.error;
    return placed.result == Placed::Written;
}

JournalSpool::InFolder JournalSpool::putInFolder(const QString &folder, const QString &name, const QByteArray &bytes,
                                                 Unreadable unreadable)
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
            // Whoever wrote it: on a share, or delivered by another user of the computer.
            const ReadBack there = readWhole(target.filePath(tried), kLargestRecordBytes, Owner::Anyone);
            if (there.result == ReadBack::Read && there.bytes == bytes) {
                put.name = tried;
                put.durable = syncFolder(folder);
            } else if (there.result == ReadBack::Failed && unreadable == Unreadable::Taken) {
                put.name = tried;
            }
        }
    }
    if (put.name.isEmpty() && put.problem.isEmpty())
        put.problem = QStringLiteral("no free name for %1").arg(name);
    return put;
}

bool JournalSpool::storeOpen(const QString &id, const QByteArray &bytes)
{
    if (!m_shared)
        makePrivateDir(m_dir);
    return replaceFile(m_dir, id + QLatin1String(kRecordSuffix) + kOpenSuffix, bytes,
                       m_shared ? Place::SharedSpool : Place::Spool)
               .result
        == Placed::Written;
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

std::unique_ptr<ProcessLock> JournalSpool::lockOpen(const QString &id) const
{
    return std::make_unique<ProcessLock>(openLockPath(id),
                                         m_shared ? ProcessLock::File::Shared : ProcessLock::File::Private);
}

int JournalSpool::closeLeftOpen()
{
    int closed = 0;
    const QString suffix = QLatin1String(kRecordSuffix) + kOpenSuffix;
    // An open record is only ever written under its lock: a temporary file of one whose lock is free
    // was left by a process that ended while writing it.
    for (const QFileInfo &left : QDir(m_dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = left.fileName();
        const qsizetype at = name.indexOf(suffix + QLatin1Char('.'));
        if (!isPartialName(name) || at < 2 || (m_shared && !ownedByThisUser(left.filePath())))
            continue;
        if (lockOpen(name.mid(1, at - 1))->held())
            QFile::remove(left.filePath());
    }
    for (const QFileInfo &file : QDir(m_dir).entryInfoList({QStringLiteral("*") + suffix}, QDir::Files | QDir::System)) {
        if (m_shared && !ownedByThisUser(file.filePath()))
            continue; // another user's: see deliverOthers
        const QString name = file.fileName();
        const QString id = name.left(name.size() - suffix.size());
        const std::unique_ptr<ProcessLock> lock = lockOpen(id);
        if (!lock->held())
            continue; // its attempt is under way in another process
        const QString path = QDir(m_dir).filePath(name);
        const ReadBack back = readWhole(path, kLargestRecordBytes);
        if (back.result == ReadBack::Failed && !QFileInfo::exists(path))
            continue; // finished meanwhile
        if (back.result == ReadBack::Failed)
            continue; // kept for another try: a read error is not an empty record
        if (back.result != ReadBack::Read || !belongsHere(back.bytes)) {
            setAside(name, kNotRecords);
            continue;
        }
        // Where the finished record is in place already (the process ended just after), it stands.
        const Placed placed = placeFile(m_dir, id + QLatin1String(kRecordSuffix), back.bytes,
                                        m_shared ? Place::SharedSpool : Place::Spool);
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
        if (isOwnRegularFile(file) && (!m_shared || ownedByThisUser(file.filePath())))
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
    for (const QString &name : keptAside(kDelivered)) {
        // The folder cannot be read, but a name in it can be looked up.
        if (QFileInfo::exists(QDir(folder).filePath(name)))
            removeDurably(asidePath(name, kDelivered));
        else if (moveWithoutReplacing(asidePath(name, kDelivered), QDir(m_dir).filePath(name)))
            syncFolder(m_dir);
    }
}

JournalSpool::Delivery JournalSpool::deliverTo(const QString &folder, Aside aside)
{
    Delivery delivery;
    // One delivery of this user's at a time, so that a temporary file of this user's delivery in the
    // folder is always one that ended (see Place::Folder); a lock file no one else can open.
    std::unique_ptr<ProcessLock> lock;
    if (m_shared) {
        // Every run of this account on the computer, whatever its home, takes the one lock; where
        // someone else has planted a file under its name, this user's own folder holds it instead.
        lock = std::make_unique<ProcessLock>(QDir(m_dir).filePath(QStringLiteral(".delivery-%1.lock").arg(userTag())),
                                             ProcessLock::File::Own);
        if (lock->foreign())
            lock = std::make_unique<ProcessLock>(QDir(m_private).filePath(QStringLiteral(".shared-delivery.lock")));
    } else {
        lock = std::make_unique<ProcessLock>(QDir(m_private).filePath(QStringLiteral(".delivery.lock")));
    }
    if (!lock->held()) {
        delivery.waiting = count();
        delivery.problem = QStringLiteral("another delivery is under way");
        return delivery;
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (const QFileInfo &left : QDir(m_dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isPartialName(left.fileName())
            && (left.lastModified().secsTo(now) > kStaleSeconds || leftByAnEndedProcess(left.fileName()))
            && (!m_shared || ownedByThisUser(left.filePath())))
            QFile::remove(left.filePath());
    }
    const QDir target(folder);
    if (aside == Aside::Confirm && target.exists())
        confirmDelivered(folder);

    // Anything with a record's name that is not a regular file of this user. In the computer's spool
    // another user's regular file may be that user's record (see deliverOthers), and what cannot be
    // moved (another's link: the sticky bit) stays, never delivered and never counted.
    for (const QFileInfo &file : QDir(m_dir).entryInfoList({QStringLiteral("*") + QLatin1String(kRecordSuffix)},
                                                           QDir::AllEntries | QDir::System | QDir::Hidden
                                                               | QDir::NoDotAndDotDot)) {
        if (m_shared && file.isFile() && !file.isSymLink() && !ownedByThisUser(file.filePath()))
            continue;
        if (!isOwnRegularFile(file) || (m_shared && !ownedByThisUser(file.filePath())))
            setAside(file.fileName(), kNotRecords);
    }

    const QDir spool(m_dir);
    for (const QString &name : pending()) {
        // A process that stored this record and ended before its open record went: the open one goes
        // now, before the record leaves, so that no later start takes it for an attempt left
        // unfinished. While its process is still ending it (the lock is held), the record waits.
        const QString open = spool.filePath(name + kOpenSuffix);
        if (QFileInfo::exists(open)) {
            const QString id = name.chopped(qsizetype(qstrlen(kRecordSuffix)));
            const std::unique_ptr<ProcessLock> ending = lockOpen(id);
            if (!ending->held())
                continue;
            removeDurably(open);
            QFile::remove(openLockPath(id));
        }
        const ReadBack back = readWhole(spool.filePath(name), kLargestRecordBytes);
        if (back.result == ReadBack::Failed) {
            // Kept as it is: a read error is never taken for an empty record.
            delivery.problem = QStringLiteral("cannot read %1: %2").arg(name, back.error);
            break;
        }
        if (back.result != ReadBack::Read || !belongsHere(back.bytes)) {
            setAside(name, kNotRecords);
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
            if (!m_shared)
                makePrivateDir(spool.filePath(kDelivered));
            // Should even that fail, the record stays and is sent again: the same bytes, no new file.
            if (moveWithoutReplacing(spool.filePath(name), asidePath(put.name, kDelivered)))
                syncFolder(m_dir);
        }
        ++delivery.delivered;
    }
    if (m_shared)
        deliverOthers(folder, delivery);
    delivery.waiting = count();
    return delivery;
}

void JournalSpool::deliverOthers(const QString &folder, Delivery &delivery)
{
    const QString suffix = QLatin1String(kRecordSuffix);
    const QString openSuffix = suffix + kOpenSuffix;
    // Once the folder has failed, the rest are only counted.
    bool failed = !delivery.problem.isEmpty();
    for (const QFileInfo &file : QDir(m_dir).entryInfoList({QStringLiteral("*") + suffix, QStringLiteral("*") + openSuffix},
                                                           QDir::Files | QDir::System, QDir::Name)) {
        if (!file.isFile() || file.isSymLink() || ownedByThisUser(file.filePath()))
            continue;
        QString name = file.fileName();
        std::unique_ptr<ProcessLock> lock;
        if (name.endsWith(openSuffix)) {
            // The record of an attempt under way goes only once its process has ended: its lock is free.
            const QString id = name.chopped(openSuffix.size());
            lock = std::make_unique<ProcessLock>(openLockPath(id), ProcessLock::File::Existing);
            if (!lock->held() && !lock->absent())
                continue;
            name = id + suffix;
            if (QFileInfo::exists(QDir(m_dir).filePath(name)))
                continue; // its finished record is there, and goes as such
        }
        const ReadBack back = readWhole(file.filePath(), kLargestRecordBytes, Owner::Anyone);
        // Anything else is not the program's: its owner's run sets it aside.
        if (back.result != ReadBack::Read || !belongsHere(back.bytes))
            continue;
        if (failed) {
            ++delivery.othersWaiting;
            continue;
        }
        const InFolder put = putInFolder(folder, name, back.bytes, Unreadable::Taken);
        if (put.name.isEmpty()) {
            failed = true;
            if (delivery.problem.isEmpty())
                delivery.problem = put.problem;
            ++delivery.othersWaiting;
        }
    }
}

} // namespace journal
