#pragma once

#include "DurableFile.h"
#include "JournalRecord.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace journal {

// The records of this computer that have not reached the journal folder yet,
// one file each in a folder on the local disk: this user's own, which only
// this user can read, or the computer's (shared), where every user's run
// keeps its sealed records and delivers everyone's.
class JournalSpool {
public:
    // This user's own spool: dir is created when missing.
    explicit JournalSpool(QString dir);
    // The computer's spool in dir, made by the package or the installer (see
    // isSafeSharedFolder); this user's delivery lock stays in privateDir,
    // this user's own spool, where no one else can hold it.
    JournalSpool(QString dir, QString privateDir);

    // The machine's own place: the local application data of this user.
    static QString defaultDir();
    // The computer's spool: /var/spool/geography-test, or
    // %ProgramData%\geography-test\journal-spool on Windows (defined in
    // SettingsPath.cpp: a program built for the tests has its own).
    static QString sharedDir();

    bool shared() const { return m_shared; }

    // Puts the record on the local disk, whole or not at all, flushed to the
    // disk with its name when this returns.
    bool store(const JournalRecord &record, QString *error = nullptr);
    // The same for a record's file name and bytes.
    bool store(const QString &name, const QByteArray &bytes, QString *error = nullptr);

    // An attempt under way: its record as it stands, replaced at each
    // answer, under a name of its own that is never delivered. The process
    // that writes it holds openLockPath while the attempt lasts.
    bool storeOpen(const QString &id, const QByteArray &bytes);
    // The attempt's record is in place: its open one goes.
    void removeOpen(const QString &id);
    QString openLockPath(const QString &id) const;
    // The lock an attempt's process holds while the attempt lasts; in the
    // computer's spool other users' runs can tell whether it is held.
    std::unique_ptr<ProcessLock> lockOpen(const QString &id) const;
    // This user's open records of attempts whose process ended (no one holds
    // their lock): each becomes a waiting record as it last stood, its ending
    // "unfinished". Returns how many.
    int closeLeftOpen();

    // The file names of this user's records waiting, oldest name first:
    // regular files of this user with a record's name, never a link.
    QStringList pending() const;
    // How many of this user's wait; -1 when the spool cannot be listed.
    int count() const;

    struct Delivery {
        int delivered = 0;
        int waiting = 0;  // this user's still in the spool afterwards; -1 when it cannot be listed
        // The computer's spool: other users' records that are not in the folder yet.
        int othersWaiting = 0;
        QString problem;  // the first failure, empty when every record went
    };
    enum class Aside { Keep, Confirm };
    // Moves every waiting record into folder. A record leaves the spool only
    // when it was read whole, is a record, and folder holds those very bytes
    // durably. A file of the same name already in folder with other bytes (or
    // bytes that cannot be read back) is left as it is and the record goes in
    // under a name of its own beside it. Where folder cannot be flushed (a
    // drop folder one cannot open), the delivered record is kept aside in
    // the spool; Aside::Confirm (a program's first pass) looks for each such
    // name in folder and purges what is there, sends again what is not.
    // Files of the spool that are not records of this user are moved aside
    // into not-records/ (in the computer's spool: renamed to end in
    // ".not-record"), never delivered and never counted.
    // In the computer's spool, every other user's sealed record goes too,
    // with the open record of an attempt whose process ended: it is delivered
    // by the same-bytes rule and left where it is (only its owner may remove
    // it, at its owner's next run). A name in folder that cannot be read back
    // is taken as that record, for its owner's run to check.
    Delivery deliverTo(const QString &folder, Aside aside = Aside::Keep);

    QString dir() const { return m_dir; }

    // One record's bytes into folder under name, or beside a different file
    // of that name (see deliverTo).
    struct InFolder {
        QString name;    // the name it has there; empty when it is not there
        bool durable = false; // the folder's name flushed, or the same bytes found there
        QString problem;
    };
    enum class Unreadable {
        Beside, // a file of the name that cannot be read back may be another: go in beside it
        Taken,  // take it for this record (another user's, whose owner's run checks)
    };
    static InFolder putInFolder(const QString &folder, const QString &name, const QByteArray &bytes,
                                Unreadable unreadable = Unreadable::Beside);

private:
    void confirmDelivered(const QString &folder);
    void deliverOthers(const QString &folder, Delivery &delivery);
    bool belongsHere(const QByteArray &bytes) const;
    void setAside(const QString &name, const QString &kind) const;
    QStringList keptAside(const QString &kind) const;
    QString asidePath(const QString &name, const QString &kind) const;

    QString m_dir;
    QString m_private;
    bool m_shared = false;
};

} // namespace journal
