#pragma once

#include "ItemAnalysis.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace journal {
class TeacherDecisions;
}

// What the class answered, item by item, for one variant: the totals'
// average, median and spread; per item the share right and the
// discrimination index; under it how many chose each option (part one) or
// each typed answer, grouped as the marking compares them, the most frequent
// first, with its mark (part two). A wrong typed answer can be accepted for
// every attempt here, and that decision undone.
class ItemAnalysisView : public QWidget {
    Q_OBJECT

public:
    ItemAnalysisView(journal::TeacherDecisions &decisions, std::function<void()> changed, QWidget *parent = nullptr);

    void show(const QList<journal::Counted> &attempts, int variant, const QString &denominators);
    QTreeWidget *tree() const { return m_tree; }
    QLabel *figures() const { return m_figures; }
    void acceptCurrent();
    void undoCurrent();

private:
    void updateButtons();

    journal::TeacherDecisions &m_decisions;
    std::function<void()> m_changed;
    int m_variant = 1;
    QLabel *m_figures = nullptr;
    QTreeWidget *m_tree = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_undo = nullptr;
};
