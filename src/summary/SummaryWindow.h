#pragma once

#include "ClassSummary.h"

#include <QMainWindow>

class AttemptFilter;
class AttemptModel;
class BarChart;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPrinter;
class QTableView;

// «Журнал класса»: the attempts of a journal folder as a table the teacher
// sorts and filters, the share of right answers to each item and the grades
// of the attempts shown (or selected), the files it could not read, and the
// table as CSV, on paper or as PDF.
class SummaryWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit SummaryWindow(QWidget *parent = nullptr);

    // Reads the folder afresh; false when it cannot be read at all.
    bool openFolder(const QString &folder);
    QString folder() const { return m_folder; }

    // The table as shown (filtered, in its order), the heading first.
    QList<QStringList> shownTable() const;
    bool exportCsv(const QString &path) const;
    bool savePdf(const QString &path) const;

    // The attempts the charts count: the selected rows, or every row shown.
    QList<const journal::JournalRecord *> chartedRecords() const;

    AttemptFilter *filter() const { return m_filter; }
    QTableView *table() const { return m_table; }

private:
    void chooseFolder();
    void chooseCsv();
    void choosePdf();
    void print();
    void applyFilters();
    void updateCharts();
    void printTable(QPrinter &printer) const;

    QString m_folder;
    AttemptModel *m_model = nullptr;
    AttemptFilter *m_filter = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_folderLabel = nullptr;
    QComboBox *m_class = nullptr;
    QComboBox *m_variant = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_chartVariant = nullptr;
    BarChart *m_items = nullptr;
    BarChart *m_grades = nullptr;
    QListWidget *m_unread = nullptr;
    QLabel *m_unreadCaption = nullptr;
};
