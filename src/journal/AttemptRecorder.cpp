#include "AttemptRecorder.h"

#include "Journal.h"

namespace journal {

AttemptRecorder::AttemptRecorder(Journal &journal, QObject *parent)
    : QObject(parent)
    , m_journal(journal)
{
}

void AttemptRecorder::attemptStarted(int variant)
{
    m_student = m_next;
    m_started = QDateTime::currentDateTime();
    m_id = newRecordId();
    logic::AttemptOutcome begun;
    begun.variant = variant;
    begun.ending = logic::AttemptOutcome::Ending::Unfinished;
    m_journal.keepInProgress(recordOfAttempt(begun, m_student, m_started, m_started, {}, m_id));
    emit studentTaken();
}

void AttemptRecorder::answersGiven(const logic::AttemptOutcome &soFar)
{
    if (m_id.isEmpty())
        return; // a page emptied as its attempt ends: nothing more to keep
    // The time used and the absences so far go with the answers: a program
    // killed midway still leaves them in the record.
    const ExamConditions conditions = m_conditions ? m_conditions(m_started, false) : ExamConditions{};
    m_journal.keepInProgress(recordOfAttempt(soFar, m_student, m_started, QDateTime::currentDateTime(), conditions, m_id));
}

// The record is on the local disk (or held and on its way) before the result shows.
void AttemptRecorder::attemptEnded(const logic::AttemptOutcome &outcome)
{
    const ExamConditions conditions = m_conditions ? m_conditions(m_started, true) : ExamConditions{};
    m_journal.keep(recordOfAttempt(outcome, m_student, m_started, QDateTime::currentDateTime(), conditions, m_id));
    m_id.clear();
    const bool finished = outcome.ending == logic::AttemptOutcome::Ending::Finished;
    emit attemptKept(finished ? m_student.name + QStringLiteral(", ") + m_student.className : QString());
}

} // namespace journal
