#pragma once

#include "AttemptFlow.h"
#include "RecordOfAttempt.h"

#include <QDateTime>
#include <QObject>

#include <functional>

namespace journal {

class Journal;

// The journal's side of each attempt, told by the flow: the record exists
// from the attempt's start and is brought up to date as the student answers
// (Journal::keepInProgress), then kept as it ended. The windows only show
// what it tells them.
class AttemptRecorder : public QObject, public logic::AttemptObserver {
    Q_OBJECT

public:
    explicit AttemptRecorder(Journal &journal, QObject *parent = nullptr);

    // Who takes the next attempt, as the start window has them when it is begun.
    void setNextStudent(const Student &student) { m_next = student; }
    // What the exam conditions add to the record of the attempt begun at
    // started: as it stands while it goes on, and as it ended (ending).
    using Conditions = std::function<ExamConditions(const QDateTime &started, bool ending)>;
    void setConditions(Conditions conditions)
    {
        m_conditions = std::move(conditions);
    }

    void attemptStarted(int variant) override;
    void answersGiven(const logic::AttemptOutcome &soFar) override;
    void attemptEnded(const logic::AttemptOutcome &outcome) override;

signals:
    // The student's fields may be emptied for the next one.
    void studentTaken();
    // The attempt's record is kept; owner: "Иванова Анна, 9А" for a finished
    // attempt (whose result the start window shows), else empty.
    void attemptKept(const QString &owner);

private:
    Journal &m_journal;
    Student m_next;
    Student m_student; // of the attempt under way
    QDateTime m_started;
    QString m_id;
    Conditions m_conditions;
};

} // namespace journal
