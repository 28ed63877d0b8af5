/*
 * Shows one variant's item statistics as a tree and lets the teacher accept a typed answer for the
 * whole variant or take that back. Each call to show computes the figures anew and rebuilds the
 * rows, which carry their item number and normalized answer as data. The buttons read these back
 * from the current row to look up, make or undo a decision. After a decision the view only calls
 * the callback it was given; its rows keep the old marks until show is called again.
 */
#include "ItemAnalysisView.h"

#include "Report.h"
#include "TeacherDecisions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Data kept in column 0. An option row of part one has neither value, and an item row has no
// normalized answer, which is how updateButtons tells that there is nothing to accept on them.
constexpr int kItemRole = Qt::UserRole;
constexpr int kNormalRole = Qt::UserRole + 1;

QString decimal(double value, int digits = 1)
{
    return QLocale(QLocale::Russian).toString(value, 'f', digits);
}

} // namespace

// The decisions are held by reference and must outlive the view. The callback is called without a
// check after each decision, so it must not be empty.
ItemAnalysisView::ItemAnalysisView(journal::TeacherDecisions &decisions, std::function<void()> changed, QWidget *parent)
    : QWidget(parent)
    , m_decisions(decisions)
    , m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("ItemAnalysis"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_figures = new QLabel(this);
    m_figures->setObjectName(QStringLiteral("ClassFigures"));
    m_figures->setWordWrap(true);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("ItemTree"));
    m_tree->setAccessibleName(QStringLiteral("Разбор ответов по заданиям"));
    m_tree->setHeaderLabels({QStringLiteral("Задание, ответ"), QStringLiteral("Работ"), QStringLiteral("Верно"),
                             QStringLiteral("Индекс различения")});
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setStretchLastSection(false);
    // The figures and the buttons on one line: the page has little height on a small screen.
    auto *top = new QHBoxLayout;
    m_accept = new QPushButton(QStringLiteral("Засчитать во всех попытках"), this);
    m_accept->setObjectName(QStringLiteral("AcceptGroup"));
    m_accept->setToolTip(QStringLiteral("Засчитать выбранный введённый ответ во всех попытках, где он введён"));
    m_undo = new QPushButton(QStringLiteral("Отменить решение"), this);
    m_undo->setObjectName(QStringLiteral("UndoGroup"));
    top->addWidget(m_figures, 1);
    top->addWidget(m_accept);
    top->addWidget(m_undo);
    layout->insertLayout(0, top);
    layout->addWidget(m_tree, 1);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &ItemAnalysisView::updateButtons);
    connect(m_accept, &QPushButton::clicked, this, &ItemAnalysisView::acceptCurrent);
    connect(m_undo, &QPushButton::clicked, this, &ItemAnalysisView::undoCurrent);
    // No row is current yet, so both buttons start disabled.
    updateButtons();
}

// Hides QWidget's show() without arguments: code that holds an ItemAnalysisView has to use
// setVisible(true) or QWidget::show to make it visible.
void ItemAnalysisView::show(const QList<journal::Counted> &attempts, int variant, const QString &denominators)
{
    // Kept for the buttons: the decisions they look up and make are for the variant on display.
    m_variant = variant;
    const journal::TotalsSpread spread = journal::totalsSpread(attempts, variant);
    // The denominators text is put in last, so a «%1» inside it would not be taken for a place to
    // fill.
    m_figures->setText(spread.finished == 0
                           ? QStringLiteral("Вариант №%1: завершённых работ нет. %2").arg(variant).arg(denominators)
                           : QStringLiteral("Вариант №%1, завершённых работ %2: средний балл %3, медиана %4, "
                                            "стандартное отклонение %5, от %6 до %7. %8")
                                 .arg(variant)
                                 .arg(spread.finished)
                                 .arg(decimal(spread.average), decimal(spread.median), decimal(spread.deviation))
                                 .arg(spread.lowest)
                                 .arg(spread.highest)
                                 .arg(denominators));
    // The item open before stays open.
    QList<int> expanded;
    // Open items are remembered by row number, as clear() deletes the row objects. This works
    // because analyzeItems returns its items in the same order on every call, for any variant.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        if (m_tree->topLevelItem(i)->isExpanded())
            expanded << i;
    }
    m_tree->clear();
    for (const journal::ItemAnalysis &analysis : journal::analyzeItems(attempts, variant)) {
        auto *top = new QTreeWidgetItem(m_tree);
        top->setText(0, report::itemLabel(analysis.item) + QStringLiteral(". ")
                            + report::itemText(variant, analysis.item));
        top->setToolTip(0, top->text(0));
        top->setText(1, QString::number(analysis.handedIn));
        // The check keeps the division away from zero when nobody handed in the part. With 7 right
        // of 9 the text is «7 (78%)».
        top->setText(2, analysis.handedIn ? QStringLiteral("%1 (%2%)").arg(analysis.right).arg(qRound(100.0 * analysis.right / analysis.handedIn))
                                          : QStringLiteral("—"));
        top->setText(3, analysis.discrimination ? decimal(*analysis.discrimination, 2) : QStringLiteral("—"));
        top->setData(0, kItemRole, analysis.item);
        if (analysis.item < journal::kItemsPerPart) {
            for (int option = 1; option <= 4; ++option) {
                auto *child = new QTreeWidgetItem(top);
                // Which option is the key is not said: the program's key stays hidden.
                child->setText(0, report::optionText(variant, analysis.item, option));
                child->setText(1, QString::number(analysis.options[std::size_t(option)]));
            }
            auto *none = new QTreeWidgetItem(top);
            none->setText(0, QStringLiteral("без ответа"));
            none->setText(1, QString::number(analysis.options[0]));
        } else {
            for (const journal::ItemAnalysis::Group &group : analysis.groups) {
                auto *child = new QTreeWidgetItem(top);
                child->setText(0, group.normal.isEmpty() ? QStringLiteral("(пусто)") : QStringLiteral("«%1»").arg(group.shown));
                child->setText(1, QString::number(group.count));
                // The order of the cases matters: a group accepted wholly by the teacher is also
                // wholly right, so it must be caught before the plain «да». Of 5 answers, 5 right
                // with 2 by the teacher gives «да», and 3 right gives «3 из 5». updateButtons
                // compares this column with «да» to see that nothing is left to accept, so the
                // wording must change in both places.
                child->setText(2, group.right == 0 ? QStringLiteral("нет")
                                      : group.byTeacher == group.count ? QStringLiteral("да, засчитано учителем")
                                      : group.right == group.count ? QStringLiteral("да")
                                                                   : QStringLiteral("%1 из %2").arg(group.right).arg(group.count));
                child->setData(0, kItemRole, analysis.item);
                child->setData(0, kNormalRole, group.normal);
                if (group.right == 0)
                    child->setForeground(2, QColor(180, 30, 30));
            }
        }
    }
    for (int i : expanded) {
        if (i < m_tree->topLevelItemCount())
            m_tree->topLevelItem(i)->setExpanded(true);
    }
    // The columns are fitted once the rows are in, as the widths come from their texts; the first
    // column takes the rest.
    m_tree->resizeColumnToContents(1);
    m_tree->resizeColumnToContents(2);
    m_tree->resizeColumnToContents(3);
    updateButtons();
}

void ItemAnalysisView::updateButtons()
{
    const QTreeWidgetItem *current = m_tree->currentItem();
    // Empty for no current row, for items, for options and for the group of empty fields, and both
    // buttons are then off. The item number alone would not do: an option row has none, and
    // toInt() makes that 0, a real item.
    const QString normal = current ? current->data(0, kNormalRole).toString() : QString();
    const int item = current ? current->data(0, kItemRole).toInt() : -1;
    const journal::TeacherDecisions::Acceptance forAll{m_variant, item, normal, QString()};
    const bool decided = m_decisions.acceptances().contains(forAll);
    // A group some attempt got wrong, and no decision for all of it yet.
    m_accept->setEnabled(!normal.isEmpty() && !decided && current->text(2) != QStringLiteral("да"));
    m_undo->setEnabled(!normal.isEmpty() && decided);
}

void ItemAnalysisView::acceptCurrent()
{
    // The method is public and can be called without a click, so the button's state is its
    // precondition. An enabled button also means there is a current row, which the lines below use
    // unchecked.
    if (!m_accept->isEnabled())
        return;
    const QTreeWidgetItem *current = m_tree->currentItem();
    m_decisions.accept({m_variant, current->data(0, kItemRole).toInt(), current->data(0, kNormalRole).toString(), QString()});
    // Last on purpose: the callback may lead to show, which deletes the row that current points
    // to.
    m_changed();
}

void ItemAnalysisView::undoCurrent()
{
    if (!m_undo->isEnabled())
        return;
    const QTreeWidgetItem *current = m_tree->currentItem();
    // Must be the same four values that acceptCurrent passed and updateButtons looked up, or the
    // decision would not be found.
    m_decisions.undo({m_variant, current->data(0, kItemRole).toInt(), current->data(0, kNormalRole).toString(), QString()});
    m_changed();
}
