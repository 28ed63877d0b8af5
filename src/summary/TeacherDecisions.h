#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace journal {

struct JournalRecord;

// The teacher's last word on marking: typed answers she accepts although the
// marking refused them, for one attempt or for every attempt of the variant
// that typed the same text (in the marking's one form), and the flagged
// attempts she counts all the same. Kept in a file of her own beside the
// journal folder (decisionsFile), never in the students' records, which
// stay as they were delivered.
class TeacherDecisions {
public:
    struct Acceptance {
        int variant = 0;
        int item = 0;     // 15..29: part two's answers
        QString normal;   // the typed text in its one form (normalText)
        QString attempt;  // the attempt's id; empty for every attempt
        bool operator==(const Acceptance &other) const
        {
            return variant == other.variant && item == other.item && normal == other.normal
                && attempt == other.attempt;
        }
    };

    // Whether item of record, wrong in the record, is right by a decision.
    bool accepts(const JournalRecord &record, int item) const;
    // The decision that makes it right, for undoing it; nullptr when none does.
    const Acceptance *acceptanceFor(const JournalRecord &record, int item) const;

    void accept(const Acceptance &acceptance);
    void undo(const Acceptance &acceptance);
    const QList<Acceptance> &acceptances() const { return m_acceptances; }

    bool included(const QString &attempt) const { return m_included.contains(attempt); }
    void setIncluded(const QString &attempt, bool included);

    bool isEmpty() const { return m_acceptances.isEmpty() && m_included.isEmpty(); }

    // The file: JSON, UTF-8. Reading a file that is missing gives no
    // decisions; a file that is not one of ours gives none and says why.
    bool load(const QString &path, QString *problem = nullptr);
    bool save(const QString &path, QString *problem = nullptr) const;

private:
    QList<Acceptance> m_acceptances;
    QSet<QString> m_included;
};

// The decisions' file of a journal folder: beside it, not inside it, since
// the students may create files in the folder. «Журнал» gives «Журнал -
// решения учителя.json» in the same parent folder.
QString decisionsFile(const QString &folder);

} // namespace journal
