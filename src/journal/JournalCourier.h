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
    QString m_reported; // the last failure told to the admin, so that a retry does not repeat it
};

} // namespace journal
