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

// The journal's record of an attempt that ended at ended (or stands so at
// ended, when unfinished), begun at started; a new id when id is empty.
JournalRecord recordOfAttempt(const logic::AttemptOutcome &outcome, const Student &student,
                              const QDateTime &started, const QDateTime &ended, const QString &id = QString());

} // namespace journal
