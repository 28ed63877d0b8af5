#pragma once

#include "JournalRecord.h"
#include "JournalSettings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QThread;

namespace journal {

class JournalCourier;
class SpoolWriter;

// Where a run keeps its records: this user's own spool, and the computer's
// (see JournalSpool) when it is used.
struct SpoolPlaces {
    SpoolPlaces(QString ownDir, QString sharedDir = QString())
        : own(std::move(ownDir))
        , shared(std::move(sharedDir))
    {
    }
    QString own;    // delivered from at every run: what waits there from before goes too
    QString shared; // empty: this user's own spool keeps the records
};

// The computer's spool only for sealed records (readable by no one on the
// lab's PCs) and only where it is safe (isSafeSharedFolder); else this
// user's own, which the administrator's log then says.
SpoolPlaces spoolPlaces(const JournalSettings &settings, const QString &ownDir, const QString &sharedDir);

// The class journal of this computer: keeps each record on the local disk at
// once, and carries the waiting records to the journal folder on a thread of
// its own, at start, after each record and every retry interval while any wait.
class Journal : public QObject {
    Q_OBJECT

public:
    // How often the courier tries again while records wait.
    static constexpr int kRetryMs = 20000;

    // settings.journalOn(); spools as JournalSpool.
    Journal(const JournalSettings &settings, const SpoolPlaces &spools, int retryMs = kRetryMs,
            QObject *parent = nullptr);
    ~Journal() override;

    const JournalSettings &settings() const { return m_settings; }

    // Stores the record in the spool, flushed to the disk, before it returns,
    // then asks for delivery.
    // False when the local disk refused it (error says why): the record is
    // then held in memory and sent straight to the folder, retried until one
    // of them holds it, and listed in unsaved() meanwhile.
    bool keep(const JournalRecord &record, QString *error = nullptr);

    // The record of an attempt under way, as it stands: in the spool a
    // moment later (off the window thread), never delivered while the
    // attempt lasts; keep() with the same id ends it. Should the program end
    // first, the next start delivers it as it last stood.
    void keepInProgress(const JournalRecord &record);

    // The records waiting, counted after each record kept and each pass;
    // -1 when the spool cannot be read.
    int waiting() const { return m_waiting; }
    // The attempts whose records neither the spool nor the folder holds yet
    // (held in memory and retried): "Иванова Анна, 9А (начата в 10:15)".
    QStringList unsaved() const { return m_unsaved; }
    // The folder they wait for, as the teacher wrote it.
    QString folder() const { return m_settings.folder; }
    // The computer's spool keeps this run's records.
    bool sharedSpool() const { return !m_spools.shared.isEmpty(); }

signals:
    // After each delivery pass.
    void waitingChanged(int waiting);

private:
    void recount();
    static QString attemptText(const JournalRecord &record);

    JournalSettings m_settings;
    SpoolPlaces m_spools;
    QThread *m_thread = nullptr;
    JournalCourier *m_courier = nullptr;
    QThread *m_writerThread = nullptr;
    SpoolWriter *m_writer = nullptr;
    int m_waiting = 0;
    int m_othersWaiting = 0; // other users' records in the computer's spool, as the last pass found them
    QStringList m_unsaved;
};

// "Журнал: 2 записи ждут отправки в \\server\geo", or empty when none wait;
// a line that says so when the spool cannot be read (waiting < 0).
QString waitingLine(int waiting, const QString &folder);
// The teacher's warning while records are held in memory only; empty when none are.
QString unsavedLine(const QStringList &unsaved);

} // namespace journal
