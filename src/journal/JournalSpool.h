#pragma once

#include "DurableFile.h"
#include "JournalRecord.h"

#include <QString>
#include <QStringList>

namespace journal {

// The records of this computer that have not reached the journal folder yet,
// one file each in a folder on the local disk.
class JournalSpool {
public:
    // dir is created when missing.
    explicit JournalSpool(QString dir);

    // The machine's own place: the local application data of this user.
    static QString defaultDir();

    // Puts the record on the local disk, whole or not at all. The file is in
    // place when this returns; flushed to the disk at once with Flush::Now,
    // or by the next deliverTo with Flush::Later.
    bool store(const JournalRecord &record, QString *error = nullptr, Flush flush = Flush::Now);

    // The file names of the records waiting, oldest name first.
    QStringList pending() const;

    struct Delivery {
        int delivered = 0;
        int waiting = 0;  // still in the spool afterwards
        QString problem;  // the first failure, empty when every record went
    };
    // Moves every waiting record into folder. A record reaches folder once:
    // it leaves the spool only when it is in folder, and one already there
    // (a delivery cut short before the spool let go of it) is not written again.
    Delivery deliverTo(const QString &folder);

    QString dir() const { return m_dir; }

private:
    QString m_dir;
};

} // namespace journal
