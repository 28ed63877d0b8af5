#pragma once

#include "Journal.h"
#include "JournalSpool.h"

#include <QList>

#include <map>
#include <memory>
#include <QObject>

class QTimer;

namespace journal {

// Lives on the journal's own thread: every file operation on the journal
// folder, which may be a slow or absent network share, happens here.
class JournalCourier : public QObject {
    Q_OBJECT

public:
    JournalCourier(SpoolPlaces spools, QString folder, int retryMs);

    void deliver();
    // A record the spool could not take: held here and offered to the spool
    // and to the folder at every pass until one of them holds it.
    void hold(const QString &name, const QByteArray &bytes, const QString &attempt);

signals:
    // waiting: this user's records; othersWaiting: other users' in the computer's spool.
    void passDone(int waiting, int othersWaiting);
    // A held record is on a disk now, the spool's or the folder's.
    void heldRecordKept(const QString &attempt);

private:
    SpoolPlaces m_spools;
    QString m_folder;
    int m_retryMs;
    QTimer *m_retry = nullptr;
    QString m_reported; // the last failure told to the admin, so that a retry does not repeat it
    struct Held {
        QString name;
        QByteArray bytes;
        QString attempt;
    };
    QList<Held> m_held;
    bool m_firstPass = true; // looks for the records kept aside by an earlier run
};

// Lives on a thread of its own, so that neither the window thread nor a
// courier stuck on the share waits for it: brings the records of attempts
// under way up to date in the spool, holding each one's lock meanwhile.
class SpoolWriter : public QObject {
    Q_OBJECT

public:
    explicit SpoolWriter(const SpoolPlaces &spools);
    ~SpoolWriter() override;

    void writeOpen(const QString &id, const QByteArray &bytes);
    // The attempt's record as it ended, after every update queued before it;
    // then its open record goes. False when the spool refused it.
    bool finish(const QString &id, const QString &name, const QByteArray &bytes, QString *error);

private:
    JournalSpool m_spool;
    std::map<QString, std::unique_ptr<ProcessLock>> m_locks;
};

} // namespace journal
