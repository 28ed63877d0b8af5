#include "ExamPage.h"

#include "Accessibility.h"
#include "Look.h"
#include "Placement.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Qt 5.15 and Qt 6 (up to at least 6.4.2): a scroll area's accessible
// child(index) does not check the index, and its children (the viewport and
// the visible scroll bars) drop to one when the window hides. A screen reader
// asking for the child it counted just before then crashes Qt in
// QAccessibleCache::idForObject (5.15: queryAccessibleInterface). This object
// has the same children with the index checked. To see the fault, build
// without it and run `ctest -R screen_reader_switches`.
class PageScrollAreaAccessible : public QAccessibleWidget {
public:
    explicit PageScrollAreaAccessible(QScrollArea *area)
        : QAccessibleWidget(area, QAccessible::Client)
    {
    }

    int childCount() const override { return shownChildren().size(); }

    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList children = shownChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return shownChildren().indexOf(qobject_cast<QWidget *>(child->object()));
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        return widget()->isVisible() ? QAccessibleWidget::childAt(x, y) : nullptr;
    }

private:
    QWidgetList shownChildren() const
    {
        const auto *area = static_cast<const QScrollArea *>(widget());
        QWidgetList children{area->viewport()};
        for (const QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            if (bar->isVisible())
                children << bar->parentWidget();
        }
        if (QWidget *corner = area->cornerWidget(); corner && corner->isVisible())
            children << corner;
        return children;
    }
};

QAccessibleInterface *pageScrollAreaAccessible(const QString &className, QObject *object)
{
    auto *area = qobject_cast<QScrollArea *>(object);
    if (className != QLatin1String("QScrollArea") || !area || !qobject_cast<ExamPage *>(area->parentWidget()))
        return nullptr;
    return new PageScrollAreaAccessible(area);
}

// Installed before the first page's scroll area exists, so that Qt never
// makes its own object for one.
QScrollArea *newPageScrollArea(QWidget *page)
{
    static const bool installed = [] {
        QAccessible::installFactory(pageScrollAreaAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    return new QScrollArea(page);
}

} // namespace

ExamPage::ExamPage(QSize windowSize, QPoint position, QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , m_windowSize(windowSize)
    , m_position(position)
    , m_scrollArea(newPageScrollArea(this))
    , m_page(new QWidget)
{
    accessibility::install();
    setWindowTitle(look::windowTitle());
    setFixedSize(windowSize);
    move(position);
    setAttribute(Qt::WA_QuitOnClose, false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own on the way through the controls: the page follows
    // the focus, and the wheel and the scroll bar move it.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    // A horizontal bar only where a screen narrower than the window cut it.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollArea->setWidget(m_page);
    layout->addWidget(m_scrollArea);
}

void ExamPage::setPageHeight(int height)
{
    m_page->setFixedSize(width() - m_scrollArea->verticalScrollBar()->sizeHint().width(), height);
}

// The page keeps the width the window's full size gives it; only the window is cut.
void ExamPage::placeOnScreen()
{
    using namespace placement;
    place(this, m_position, m_windowSize, Size::Outer, Larger::Shrink);
    const QMargins frame = frameMargins(this);
    m_page->setFixedWidth(m_windowSize.width() - frame.left() - frame.right()
                          - m_scrollArea->verticalScrollBar()->sizeHint().width());
}

void ExamPage::showEvent(QShowEvent *event)
{
    placeOnScreen();
    QWidget::showEvent(event);
    m_scrollArea->verticalScrollBar()->setValue(0);
    if (m_firstFocus) {
        m_firstFocus->setFocus(Qt::OtherFocusReason);
        m_scrollArea->ensureWidgetVisible(m_firstFocus);
    }
}

void ExamPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_clearWhenHidden) {
        m_clearWhenHidden = false;
        clearControls();
    }
}

void ExamPage::clearAnswers()
{
    if (isVisible())
        m_clearWhenHidden = true;
    else
        clearControls();
}

void ExamPage::closeEvent(QCloseEvent *event)
{
    // The flow hides the page itself when the attempt ends.
    event->ignore();
    // A request that comes late, for a page whose attempt has ended and which
    // is gone (the window manager's close queued behind "Готово"), or while
    // the question is already asked, is no request at all.
    if (!isVisible() || m_asking)
        return;
    m_asking = true;

    QMessageBox question(QMessageBox::Question, look::windowTitle(),
                         QStringLiteral("Прервать тестирование? Ответы этой попытки не будут засчитаны."),
                         QMessageBox::NoButton, this);
    QPushButton *yes = question.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton *no = question.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    question.setDefaultButton(no);
    question.setEscapeButton(no);
    question.exec();
    m_asking = false;
    if (!isVisible())
        return;
    if (question.clickedButton() == yes)
        emit abandonRequested();
    else
        activateWindow(); // back to the answers, keys and all, with or without a window manager
}
