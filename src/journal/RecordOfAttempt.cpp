/*
 * Turns what the attempt flow reports into the flat record the journal keeps, without touching
 * disk or shared state. Identity and times come first, then the ending, then each part that has
 * answers, then the exam conditions. A part without answers leaves its list and points as a new
 * record has them.
 */
#include "RecordOfAttempt.h"

#include "AttemptFlow.h"
#include "Scoring.h"

#include <QSysInfo>

namespace journal {

JournalRecord recordOfAttempt(const logic::AttemptOutcome &outcome, const Student &student,
                              const QDateTime &started, const QDateTime &ended,
                              const ExamConditions &conditions, const QString &id)
{
    JournalRecord record;
    record.programVersion = QStringLiteral(GEO_PROGRAM_VERSION);
    record.id = id.isEmpty() ? newRecordId() : id;
    record.started = started;
    record.ended = ended;
    record.computer = QSysInfo::machineHostName();
    record.name = student.name;
    record.className = student.className;
    record.variant = outcome.variant;
    // The two enums are mapped by name, so their order may differ. An ending added to the flow
    // needs its own case here, or the record keeps its default.
    switch (outcome.ending) {
    case logic::AttemptOutcome::Ending::Finished:
        record.ending = JournalRecord::Ending::Finished;
        break;
    case logic::AttemptOutcome::Ending::Abandoned:
        record.ending = JournalRecord::Ending::Abandoned;
        break;
    case logic::AttemptOutcome::Ending::Unfinished:
        record.ending = JournalRecord::Ending::Unfinished;
        break;
    }
    if (outcome.partOne) {
        for (std::size_t i = 0; i < outcome.partOne->chosen.size(); ++i) {
            const int chosen = outcome.partOne->chosen[i];
            // Positions count from 0 in the flow and from 1 in the record: position 0 is written
            // as 1 and position 3 as 4, while kNoChoice becomes an empty choice.
            record.partOne.append({chosen == logic::kNoChoice ? std::nullopt : std::optional<int>(chosen + 1),
                                   outcome.partOneMarks[i]});
        }
        record.partOnePoints = outcome.partOnePoints;
    }
    if (outcome.partTwo) {
        // One index runs through both loops, because the marks lie in one array with the capitals
        // first. The four capitals take marks 0 to 3, so the first written item reads mark 4.
        std::size_t mark = 0;
        // A capital box left at its prompt holds no answer.
        for (const std::string &text : outcome.partTwo->capitals)
            record.partTwo.append({text == logic::kCapitalPrompt ? QString() : QString::fromStdString(text),
                                   outcome.partTwoMarks[mark++]});
        for (const std::string &text : outcome.partTwo->written)
            record.partTwo.append({QString::fromStdString(text), outcome.partTwoMarks[mark++]});
        record.partTwoPoints = outcome.partTwoPoints;
    }
    // The flow computes a total and grade at a finished ending alone; otherwise they are still 0,
    // which must not pass for a result.
    if (outcome.ending == logic::AttemptOutcome::Ending::Finished) {
        record.total = outcome.total;
        record.grade = outcome.grade;
    }
    record.timeLimitMinutes = conditions.timeLimitMinutes;
    record.elapsedMs = conditions.elapsedMs;
    record.timeRanOut = outcome.timeRanOut;
    record.absences = conditions.absences;
    return record;
}

} // namespace journal
