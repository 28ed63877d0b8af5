#pragma once

#include "JournalRecord.h"

namespace logic {
struct AttemptOutcome;
}

namespace journal {

struct Student {
    QString name;
    QString className;
};

// What the teacher's exam conditions add to a record; nothing without them.
struct ExamConditions {
    std::optional<int> timeLimitMinutes;
    std::optional<qint64> elapsedMs;
    std::optional<QList<JournalRecord::Absence>> absences;
};

// The journal's record of an attempt that ended at ended (or stands so at
// ended, when unfinished), begun at started; a new id when id is empty.
JournalRecord recordOfAttempt(const logic::AttemptOutcome &outcome, const Student &student,
                              const QDateTime &started, const QDateTime &ended,
                              const ExamConditions &conditions = {}, const QString &id = QString());

} // namespace journal
