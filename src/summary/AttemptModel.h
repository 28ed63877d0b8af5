#pragma once

#include "ClassSummary.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QSortFilterProxyModel>

#include <vector>

namespace journal {
class TeacherDecisions;
}

// The attempts of the journal folder, one row each, with their figures
// worked out again from the item marks and the teacher's decisions.
class AttemptModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Leaving: how often and how long in all the student left the test, where recorded.
    enum Column { Date, Class, Name, Variant, PartOne, PartTwo, Total, Grade, Ending, Attempts, Check, Leaving,
                  ColumnCount };
    static constexpr int SortRole = Qt::UserRole;

    explicit AttemptModel(QObject *parent = nullptr);

    // decisions outlives the model's use of it.
    void setRecords(QList<journal::FolderEntry> records, const journal::TeacherDecisions *decisions);
    // After the teacher's decisions changed.
    void recount();
    const journal::FolderEntry &entry(int row) const { return m_records[row]; }
    const journal::Figures &figures(int row) const { return m_figures[row]; }
    const QList<journal::FolderEntry> &records() const { return m_records; }
    const QList<journal::Figures> &allFigures() const { return m_figures; }
    // Whether the charts and figures count the attempt: not flagged, or included by the teacher.
    bool counted(int row) const;
    // Some record keeps the times its student left the test: the Leaving column means something.
    bool hasLeaving() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<journal::FolderEntry> m_records;
    QList<journal::Figures> m_figures;
    QList<int> m_attempts; // per row: the attempts of its student
    const journal::TeacherDecisions *m_decisions = nullptr;
};

// The rows shown: by class, variant and date (each unset shows all), then
// all attempts, each student's last or each student's best of those.
class AttemptFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit AttemptFilter(QObject *parent = nullptr);

    void setClassName(const QString &className); // empty: every class; compared by classKey
    void setVariant(int variant);                // 0: every variant
    void setDates(const QDate &from, const QDate &to);
    void setScope(journal::Scope scope);
    // All of them at once, the rows worked out once.
    void setFilters(const QString &className, int variant, const QDate &from, const QDate &to, journal::Scope scope);
    journal::Scope scope() const { return m_scope; }
    // After the rows or their figures changed.
    void refresh();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool passes(int sourceRow) const;

    QString m_classKey;
    int m_variant = 0;
    QDate m_from;
    QDate m_to;
    journal::Scope m_scope = journal::Scope::All;
    std::vector<bool> m_kept;
};
