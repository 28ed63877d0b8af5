#pragma once

#include "ClassSummary.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace journal {
class TeacherDecisions;
}

// One attempt, item by item, as the teacher goes over it with the student:
// who, class, variant, times, how it ended, and for each item its number and
// short text, the answer chosen or typed, right or wrong, and its points. It
// prints and saves as PDF on one page. Here the teacher accepts a typed
// answer the marking refused (for this attempt, or for every attempt that
// typed the same), undoes it, and counts a flagged attempt all the same.
class AttemptWindow : public QDialog {
    Q_OBJECT

public:
    // changed() is called after each decision, once decisions holds it; it
    // saves them and recounts; figures() then gives the attempt's new figures.
    AttemptWindow(const journal::FolderEntry &entry, journal::TeacherDecisions &decisions,
                  std::function<void()> changed, QWidget *parent = nullptr);

    QString html() const;
    bool savePdf(const QString &path) const;
    QTableWidget *items() const { return m_items; }

    // The item of the current row, -1 for none.
    int currentItem() const;
    void acceptForThisAttempt();
    void acceptForAllAttempts();
    void undoDecision();

private:
    void fill();
    void updateButtons();
    void print();
    void choosePdf();

    const journal::FolderEntry &m_entry;
    journal::TeacherDecisions &m_decisions;
    std::function<void()> m_changed;
    journal::Figures m_figures;
    QLabel *m_heading = nullptr;
    QTableWidget *m_items = nullptr;
    QPushButton *m_acceptOne = nullptr;
    QPushButton *m_acceptAll = nullptr;
    QPushButton *m_undo = nullptr;
    QCheckBox *m_include = nullptr;
};
