#include "Journal.h"

#include "AdminLog.h"
#include "JournalCourier.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <vector>

namespace journal {

namespace {

// The spool this run keeps its records in.
JournalSpool keeping(const SpoolPlaces &spools)
{
    return spools.shared.isEmpty() ? JournalSpool(spools.own) : JournalSpool(spools.shared, spools.own);
}

} // namespace

SpoolPlaces spoolPlaces(const JournalSettings &settings, const QString &ownDir, const QString &sharedDir)
{
    if (settings.publicKey.isEmpty() || settings.keyBroken || sharedDir.isEmpty())
        return SpoolPlaces(ownDir);
    QString why;
    if (!isSafeSharedFolder(sharedDir, &why)) {
        if (QFileInfo::exists(sharedDir) || QFileInfo(sharedDir).isSymLink())
            reportToAdmin(AdminEvent::Settings, QStringLiteral("%1 not used (%2): records wait in each user's own spool")
                                                    .arg(QDir::toNativeSeparators(sharedDir), why));
        return SpoolPlaces(ownDir);
    }
    return SpoolPlaces(ownDir, sharedDir);
}

JournalCourier::JournalCourier(SpoolPlaces spools, QString folder, int retryMs)
    : m_spools(std::move(spools))
    , m_folder(std::move(folder))
    , m_retryMs(retryMs)
{
}

SpoolWriter::SpoolWriter(const SpoolPlaces &spools)
    : m_spool(keeping(spools))
{
}

SpoolWriter::~SpoolWriter() = default;

void SpoolWriter::writeOpen(const QString &id, const QByteArray &bytes)
{
    auto lock = m_locks.find(id);
    if (lock == m_locks.end())
        lock = m_locks.emplace(id, m_spool.lockOpen(id)).first;
    if (lock->second->held())
        m_spool.storeOpen(id, bytes); // where even this fails, the finished record still goes its way
}

bool SpoolWriter::finish(const QString &id, const QString &name, const QByteArray &bytes, QString *error)
{
    const bool stored = m_spool.store(name, bytes, error);
    // Where the spool refused it, the open record stays: should the program end before the
    // record held in memory reaches the folder, the next start delivers it as it last stood.
    if (stored)
        m_spool.removeOpen(id);
    m_locks.erase(id);
    return stored;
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
    // This user's own spool always: records that wait there from before go too.
    std::vector<JournalSpool> spools{JournalSpool(m_spools.own)};
    if (!m_spools.shared.isEmpty())
        spools.emplace_back(m_spools.shared, m_spools.own);
    JournalSpool &spool = spools.back();
    if (m_firstPass) {
        for (JournalSpool &each : spools)
            each.closeLeftOpen(); // attempts an earlier run left unfinished wait like any record
    }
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
    int waiting = 0;
    int others = 0;
    QString problem;
    for (JournalSpool &each : spools) {
        int here = 0;
        if (m_folder.isEmpty()) {
            here = each.count();
        } else {
            const JournalSpool::Delivery delivery = each.deliverTo(m_folder, aside);
            here = delivery.waiting;
            others += delivery.othersWaiting;
            if (problem.isEmpty() && !delivery.problem.isEmpty())
                problem = QStringLiteral("%1 (%2 waiting)").arg(delivery.problem).arg(delivery.waiting);
        }
        waiting = waiting < 0 || here < 0 ? -1 : waiting + here;
    }
    if (!m_folder.isEmpty()) {
        if (!problem.isEmpty() && problem != m_reported)
            reportToAdmin(AdminEvent::DeliveryFailed,
                          QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_folder), problem));
        m_reported = problem;
    }
    if (((waiting != 0 || others != 0) && !m_folder.isEmpty()) || !m_held.isEmpty())
        m_retry->start(m_retryMs);
    emit passDone(waiting, others);
}

Journal::Journal(const JournalSettings &settings, const SpoolPlaces &spools, int retryMs, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_spools(spools)
{
    Q_ASSERT(settings.journalOn());
    recount(); // creates this user's own spool

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("journal courier"));
    const QString folder = settings.state == JournalSettings::State::On ? settings.folder : QString();
    m_courier = new JournalCourier(m_spools, folder, retryMs);
    m_courier->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_courier, &QObject::deleteLater);
    // Counted again here rather than taken from the pass: a record kept while a pass hung on the
    // share is one more than that pass saw.
    connect(m_courier, &JournalCourier::passDone, this, [this](int, int others) {
        m_othersWaiting = others;
        recount();
    });
    connect(m_courier, &JournalCourier::heldRecordKept, this, [this](const QString &attempt) {
        m_unsaved.removeOne(attempt);
    });
    m_thread->start();
    QMetaObject::invokeMethod(m_courier, &JournalCourier::deliver, Qt::QueuedConnection);

    m_writerThread = new QThread;
    m_writerThread->setObjectName(QStringLiteral("journal spool"));
    m_writer = new SpoolWriter(m_spools);
    m_writer->moveToThread(m_writerThread);
    connect(m_writerThread, &QThread::finished, m_writer, &QObject::deleteLater);
    m_writerThread->start();
}

// A delivery stuck on an unreachable share must not hold the program at its
// end: after a short wait the thread is left to the end of the process, and
// its record stays in the spool for the next start.
Journal::~Journal()
{
    // The local disk: what is queued there is written before the program ends.
    m_writerThread->quit();
    m_writerThread->wait();
    delete m_writerThread;
    m_thread->quit();
    if (m_thread->wait(3000))
        delete m_thread;
}

bool Journal::keep(const JournalRecord &record, QString *error)
{
    // On the disk, name and all, before the result shows: a power cut a moment later loses nothing.
    if (m_settings.keyBroken) {
        if (error)
            *error = m_settings.problem;
        return false; // a key that is no key: nothing written unsealed, the start window says why
    }
    const QByteArray bytes = recordFileBytes(record, m_settings.publicKey);
    // On the spool's thread, after the updates of this attempt still queued there, so that none of
    // them comes after its end.
    bool stored = false;
    QString why;
    QMetaObject::invokeMethod(
        m_writer, [&] { stored = m_writer->finish(record.id, recordFileName(record), bytes, &why); },
        Qt::BlockingQueuedConnection);
    if (error)
        *error = why;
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

void Journal::keepInProgress(const JournalRecord &record)
{
    if (m_settings.keyBroken)
        return;
    const QString id = record.id;
    const QByteArray bytes = recordFileBytes(record, m_settings.publicKey);
    QMetaObject::invokeMethod(m_writer, [writer = m_writer, id, bytes] { writer->writeOpen(id, bytes); },
                              Qt::QueuedConnection);
}

QString Journal::attemptText(const JournalRecord &record)
{
    return QStringLiteral("%1, %2 (начата в %3)")
        .arg(record.name, record.className, record.started.toString(QStringLiteral("HH:mm")));
}

void Journal::recount()
{
    const int own = JournalSpool(m_spools.own).count();
    const int shared = m_spools.shared.isEmpty() ? 0 : JournalSpool(m_spools.shared, m_spools.own).count();
    m_waiting = own < 0 || shared < 0 ? -1 : own + shared + m_othersWaiting;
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
