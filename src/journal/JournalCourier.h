#pragma once

#include "JournalSpool.h"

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

signals:
    void passDone(int waiting);

private:
    QString m_spoolDir;
    QString m_folder;
    int m_retryMs;
    QTimer *m_retry = nullptr;
    bool m_firstPass = true; // looks for the records kept aside by an earlier run
};

} // namespace journal
