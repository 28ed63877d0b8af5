#pragma once

#include "ClassSummary.h"
#include "TeacherDecisions.h"

#include <QMainWindow>

class AttemptFilter;
class AttemptModel;
class BarChart;
class ItemAnalysisView;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPrinter;
class QProgressBar;
class QThread;
class QTableView;
class QTabWidget;

// «Журнал класса»: the attempts of a journal folder as a table the teacher
// sorts and filters; each attempt item by item (double-click or Enter); the
// share of right answers to each item, what the class answered and the
// grades of the attempts counted; the teacher's decisions on typed answers;
// the files it could not read; the table as CSV, and the report on paper or
// as PDF.
class SummaryWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit SummaryWindow(QWidget *parent = nullptr);
    ~SummaryWindow() override;

    // The window's size: 1100 × 760 where the screen has room for it, else
    // the screen's free area (without the taskbar), on the screen.
    void fitToScreen();

    // Reads the folder afresh; false when it cannot be read at all.
    bool openFolder(const QString &folder);
    // The same, read on a thread of its own while the window stays in use,
    // with its progress in the status line; folderOpened when it is shown.
    // Nothing when a reading is under way.
    void openFolderInBackground(const QString &folder);
    bool isLoading() const { return m_loading; }
    QString folder() const { return m_folder; }
    // The folder of the summary's cache instead of the one in this user's profile.
    void setCacheDirectory(const QString &directory) { m_cacheDirectory = directory; }

    // The table as shown (filtered, in its order), the heading first; with
    // withItems, one column more per item: 1 right, 0 wrong, empty when its
    // part was not handed in.
    QList<QStringList> shownTable(bool withItems = false) const;
    bool exportCsv(const QString &path) const;
    // The report for the head teacher: title, class, dates, date printed,
    // what is counted, grade counts and average, the table, the item chart
    // and a legend.
    QString reportHtml() const;
    bool savePdf(const QString &path) const;

    // The attempts the charts count: of the selected rows, or of every row
    // shown, those not flagged or included by the teacher.
    QList<journal::Counted> countedAttempts() const;
    // What countedAttempts counts, in words: the denominators.
    QString denominators() const;

    // The attempt window of a row of the table as shown.
    void openAttempt(int row);

    AttemptFilter *filter() const { return m_filter; }
    AttemptModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }
    journal::TeacherDecisions &decisions() { return m_decisions; }
    QString decisionsPath() const { return m_decisionsPath; }
    // After a decision: kept in the teacher's file, every figure counted again.
    void decisionsChanged();

signals:
    void folderOpened(bool readable);

private:
    // Shows what was read of folder.
    bool showContents(const QString &folder, journal::FolderContents contents);
    QString cacheFileOf(const QString &folder) const;
    void chooseFolder();
    void chooseCsv();
    void choosePdf();
    void print();
    void applyFilters();
    void updateCharts();
    void printReport(QPrinter &printer) const;
    QList<int> chartedRows() const;

    QString m_folder;
    QString m_cacheDirectory;
    QString m_decisionsPath;
    journal::TeacherDecisions m_decisions;
    AttemptModel *m_model = nullptr;
    AttemptFilter *m_filter = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_folderLabel = nullptr;
    QComboBox *m_class = nullptr;
    QComboBox *m_variant = nullptr;
    QComboBox *m_scope = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_chartVariant = nullptr;
    QLabel *m_counted = nullptr;
    QTabWidget *m_tabs = nullptr;
    BarChart *m_items = nullptr;
    BarChart *m_grades = nullptr;
    ItemAnalysisView *m_analysis = nullptr;
    QListWidget *m_unread = nullptr;
    QLabel *m_unreadCaption = nullptr;
    QProgressBar *m_progress = nullptr;
    bool m_loading = false;
    QThread *m_reader = nullptr; // while reading
};
