#include "Journal.h"

#include "AdminLog.h"
#include "JournalCourier.h"

#include <QDir>
#include <QThread>
#include <QTimer>

namespace journal {

JournalCourier::JournalCourier(QString spoolDir, QString folder, int retryMs)
    : m_spoolDir(std::move(spoolDir))
    , m_folder(std::move(folder))
    , m_retryMs(retryMs)
{
}

void JournalCourier::deliver()
{
    if (!m_retry) {
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        connect(m_retry, &QTimer::timeout, this, &JournalCourier::deliver);
    }
    JournalSpool spool(m_spoolDir);
    int waiting = 0;
    if (m_folder.isEmpty()) {
        waiting = int(spool.pending().size());
    } else {
        const JournalSpool::Delivery delivery = spool.deliverTo(m_folder);
        waiting = delivery.waiting;
        if (!delivery.problem.isEmpty() && delivery.problem != m_reported) {
            reportToAdmin(AdminEvent::DeliveryFailed,
                          QStringLiteral("%1: %2 (%3 waiting)")
                              .arg(QDir::toNativeSeparators(m_folder), delivery.problem)
                              .arg(delivery.waiting));
        }
        m_reported = delivery.problem;
    }
    if (waiting > 0 && !m_folder.isEmpty())
        m_retry->start(m_retryMs);
    emit passDone(waiting);
}

Journal::Journal(const JournalSettings &settings, const QString &spoolDir, int retryMs, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_spoolDir(spoolDir)
{
    Q_ASSERT(settings.journalOn());
    JournalSpool spool(m_spoolDir); // creates the folder
    m_waiting = int(spool.pending().size());

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("journal courier"));
    const QString folder = settings.state == JournalSettings::State::On ? settings.folder : QString();
    m_courier = new JournalCourier(m_spoolDir, folder, retryMs);
    m_courier->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_courier, &QObject::deleteLater);
    connect(m_courier, &JournalCourier::passDone, this, [this](int waiting) {
        m_waiting = waiting;
        emit waitingChanged(waiting);
    });
    m_thread->start();
    QMetaObject::invokeMethod(m_courier, &JournalCourier::deliver, Qt::QueuedConnection);
}

// A delivery stuck on an unreachable share must not hold the program at its
// end: after a short wait the thread is left to the end of the process, and
// its record stays in the spool for the next start.
Journal::~Journal()
{
    m_thread->quit();
    if (m_thread->wait(3000))
        delete m_thread;
}

bool Journal::keep(const JournalRecord &record, QString *error)
{
    // In place at once, so that the end of the program cannot lose it; flushed to the disk by the
    // courier, so that the switch to the result does not wait for the disk.
    const bool stored = JournalSpool(m_spoolDir).store(record, error, Flush::Later);
    QMetaObject::invokeMethod(m_courier, &JournalCourier::deliver, Qt::QueuedConnection);
    return stored;
}

QString waitingLine(int waiting, const QString &folder)
{
    if (waiting <= 0)
        return QString();
    const int lastTwo = waiting % 100;
    const int last = waiting % 10;
    QString records = QStringLiteral("записей ждут");
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1)
            records = QStringLiteral("запись ждет");
        else if (last >= 2 && last <= 4)
            records = QStringLiteral("записи ждут");
    }
    return QStringLiteral("Журнал: %1 %2 отправки в %3")
        .arg(waiting)
        .arg(records, QDir::toNativeSeparators(folder));
}

} // namespace journal
