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

// The journal's record of an attempt that ended at ended, begun at started.
JournalRecord recordOfAttempt(const logic::AttemptOutcome &outcome, const Student &student,
                              const QDateTime &started, const QDateTime &ended);

} // namespace journal
