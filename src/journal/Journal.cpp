#include "Journal.h"

#include "JournalCourier.h"

#include <QDir>
#include <QStringList>
#include <QThread>
#include <QTimer>

namespace journal {

JournalCourier::JournalCourier(QString spoolDir, QString folder, int retryMs)
    : m_spoolDir(std::move(spoolDir))
    , m_folder(std::move(folder))
    , m_retryMs(retryMs)
{
}

void JournalCourier::hold(const QString &name, const QByteArray &bytes, const QString &attempt)
{
    m_held.append({name, bytes, attempt});
    deliver();
}

void JournalCourier::deliver()
{
    if (!m_retry) {
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        connect(m_retry, &QTimer::timeout, this, &JournalCourier::deliver);
    }
    JournalSpool spool(m_spoolDir);
    for (auto held = m_held.begin(); held != m_held.end();) {
        // The folder's copy counts even where its name cannot be flushed: there is no disk to keep
        // one aside on.
        const bool kept = spool.store(held->name, held->bytes)
            || (!m_folder.isEmpty() && !JournalSpool::putInFolder(m_folder, held->name, held->bytes).name.isEmpty());
        if (kept) {
            emit heldRecordKept(held->attempt);
            held = m_held.erase(held);
        } else {
            ++held;
        }
    }
    const JournalSpool::Aside aside = m_firstPass ? JournalSpool::Aside::Confirm : JournalSpool::Aside::Keep;
    m_firstPass = false;
    const int waiting = m_folder.isEmpty() ? spool.count() : spool.deliverTo(m_folder, aside).waiting;
    if ((waiting != 0 && !m_folder.isEmpty()) || !m_held.isEmpty())
        m_retry->start(m_retryMs);
    emit passDone(waiting);
}

Journal::Journal(const JournalSettings &settings, const QString &spoolDir, int retryMs, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_spoolDir(spoolDir)
{
    Q_ASSERT(settings.journalOn());
    m_waiting = JournalSpool(m_spoolDir).count(); // creates the folder

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("journal courier"));
    const QString folder = settings.state == JournalSettings::State::On ? settings.folder : QString();
    m_courier = new JournalCourier(m_spoolDir, folder, retryMs);
    m_courier->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_courier, &QObject::deleteLater);
    // Counted again here rather than taken from the pass: a record kept while a pass hung on the
    // share is one more than that pass saw.
    connect(m_courier, &JournalCourier::passDone, this, [this] { recount(); });
    connect(m_courier, &JournalCourier::heldRecordKept, this, [this](const QString &attempt) {
        m_unsaved.removeOne(attempt);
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
    // On the disk, name and all, before the result shows: a power cut a moment later loses nothing.
    const QByteArray bytes = recordBytes(record);
    const bool stored = JournalSpool(m_spoolDir).store(recordFileName(record), bytes, error);
    if (stored) {
        QMetaObject::invokeMethod(m_courier, &JournalCourier::deliver, Qt::QueuedConnection);
    } else {
        // The local disk refused it (a full home): held in memory and sent straight to the folder.
        const QString attempt = attemptText(record);
        m_unsaved << attempt;
        const QString name = recordFileName(record);
        QMetaObject::invokeMethod(m_courier, [courier = m_courier, name, bytes, attempt] {
            courier->hold(name, bytes, attempt);
        }, Qt::QueuedConnection);
    }
    recount();
    return stored;
}

QString Journal::attemptText(const JournalRecord &record)
{
    return QStringLiteral("%1, %2 (начата в %3)")
        .arg(record.name, record.className, record.started.toString(QStringLiteral("HH:mm")));
}

void Journal::recount()
{
    m_waiting = JournalSpool(m_spoolDir).count();
    emit waitingChanged(m_waiting);
}

QString waitingLine(int waiting, const QString &folder)
{
    if (waiting < 0)
        return QStringLiteral("Журнал: не удается прочитать записи этого компьютера, ждущие отправки в %1")
            .arg(QDir::toNativeSeparators(folder));
    if (waiting == 0)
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

namespace journal {

QString unsavedLine(const QStringList &unsaved)
{
    if (unsaved.isEmpty())
        return QString();
    return QStringLiteral("ВНИМАНИЕ, учитель: работа %1 НЕ СОХРАНЕНА — диск этого компьютера не принимает "
                          "записи, папка журнала пока недоступна. Программа повторяет попытки; "
                          "не закрывайте ее, пока эта строка не исчезнет.")
        .arg(unsaved.join(QStringLiteral("; ")));
}

} // namespace journal
