#pragma once

#include "ClassSummary.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QSortFilterProxyModel>

// The attempts of the journal folder, one row each.
class AttemptModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Leaving: how often and how long in all the student left the test, where recorded.
    enum Column { Date, Class, Name, Variant, PartOne, PartTwo, Total, Grade, Ending, Attempts, Check, Leaving,
                  ColumnCount };
    static constexpr int SortRole = Qt::UserRole;

    explicit AttemptModel(QObject *parent = nullptr);

    void setRecords(QList<journal::FolderEntry> records);
    const journal::FolderEntry &entry(int row) const { return m_records[row]; }
    // Some record keeps the times its student left the test: the Leaving column means something.
    bool hasLeaving() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<journal::FolderEntry> m_records;
    QList<int> m_attempts; // per row: the attempts of its student
};

// The rows shown: by class, variant and date (each unset shows all).
class AttemptFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit AttemptFilter(QObject *parent = nullptr);

    void setClassName(const QString &className); // empty: every class
    void setVariant(int variant);                // 0: every variant
    void setDates(const QDate &from, const QDate &to);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_className;
    int m_variant = 0;
    QDate m_from;
    QDate m_to;
};
