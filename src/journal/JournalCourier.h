#pragma once

#include "JournalSpool.h"

#include <QList>
#include <QObject>

class QTimer;

namespace journal {

// Lives on the journal's own thread: every file operation on the journal
// folder, which may be a slow or absent network share, happens here.
class JournalCourier : public QObject {
    Q_OBJECT

public:
    JournalCourier(QString spoolDir, QString folder, int retryMs);

    void deliver();
    // A record the spool could not take: held here and offered to the spool
    // and to the folder at every pass until one of them holds it.
    void hold(const QString &name, const QByteArray &bytes, const QString &attempt);

signals:
    void passDone(int waiting);
    // A held record is on a disk now, the spool's or the folder's.
    void heldRecordKept(const QString &attempt);

private:
    QString m_spoolDir;
    QString m_folder;
    int m_retryMs;
    QTimer *m_retry = nullptr;
    struct Held {
        QString name;
        QByteArray bytes;
        QString attempt;
    };
    QList<Held> m_held;
    bool m_firstPass = true; // looks for the records kept aside by an earlier run
};

} // namespace journal
