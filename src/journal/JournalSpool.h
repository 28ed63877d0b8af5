#pragma once

#include "DurableFile.h"
#include "JournalRecord.h"

#include <QString>
#include <QStringList>

namespace journal {

// The records of this computer that have not reached the journal folder yet,
// one file each in a folder on the local disk that only this user can read.
class JournalSpool {
public:
    // dir is created when missing.
    explicit JournalSpool(QString dir);

    // The machine's own place: the local application data of this user.
    static QString defaultDir();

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
    // The open records of attempts whose process ended (no one holds their
    // lock): each becomes a waiting record as it last stood, its ending
    // "unfinished". Returns how many.
    int closeLeftOpen();

    // The file names of the records waiting, oldest name first: regular files
    // of this user with a record's name, never a link.
    QStringList pending() const;
    // How many wait; -1 when the spool cannot be listed.
    int count() const;

    struct Delivery {
        int delivered = 0;
        int waiting = 0;  // still in the spool afterwards; -1 when it cannot be listed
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
    // into not-records/, never delivered and never counted.
    Delivery deliverTo(const QString &folder, Aside aside = Aside::Keep);

    QString dir() const { return m_dir; }

    // One record's bytes into folder under name, or beside a different file
    // of that name (see deliverTo).
    struct InFolder {
        QString name;    // the name it has there; empty when it is not there
        bool durable = false; // the folder's name flushed, or the same bytes found there
        QString problem;
    };
    static InFolder putInFolder(const QString &folder, const QString &name, const QByteArray &bytes);

private:
    void confirmDelivered(const QString &folder);

    QString m_dir;
};

} // namespace journal
