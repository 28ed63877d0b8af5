#include "ExamPage.h"

#include "CapitalBox.h"
#include "Countdown.h"
#include "Look.h"
#include "PageScrollBar.h"
#include "Placement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

ExamPage::ExamPage(QSize windowSize, QPoint position, QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , m_windowSize(windowSize)
    , m_position(position)
    , m_scrollArea(new QScrollArea(this))
    , m_page(new QWidget)
{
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
    m_scrollArea->setVerticalScrollBar(new PageScrollBar(Qt::Vertical));
    m_scrollArea->setHorizontalScrollBar(new PageScrollBar(Qt::Horizontal));
    m_scrollArea->setWidget(m_page);
    layout->addWidget(m_scrollArea);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && m_page->isAncestorOf(now))
            bringIntoView(now);
    });
}

namespace {

// How much of the page is kept in sight around the focused control: across,
// a few pixels; down, about two lines, as the scroll area does on Tab.
constexpr int kSideMargin = 8;
constexpr int kDownMargin = 50;

// Moves the bar by the least that shows [low, high) in a view of `length`
// pixels; where the span is longer, shows its start.
void showSpan(QScrollBar *bar, int low, int high, int length)
{
    int value = bar->value();
    if (high - low > length || low < value)
        value = low;
    else if (high > value + length)
        value = high - length;
    bar->setValue(value);
}

} // namespace

// The whole control comes into sight, not only a line edit's cursor as
// QScrollArea::ensureWidgetVisible does: down, with a margin; across, with
// the end of the label just left of it (a field's prompt, a capital's
// country) where the two fit side by side, else with the control's right
// edge at the view's, which shows as much of the label as there is room for.
void ExamPage::bringIntoView(QWidget *focused)
{
    QWidget *control = focused; // a capital box, not its line edit
    while (qobject_cast<QComboBox *>(control->parentWidget()))
        control = control->parentWidget();
    const QRect rect(control->mapTo(m_page, QPoint(0, 0)), control->size());
    // The label nearest to its left on its row.
    int labelLeft = rect.left();
    int labelRight = -1;
    for (QLabel *label : m_page->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect text = label->geometry();
        if (!label->isHidden() && text.right() < rect.left() && text.right() > labelRight
            && text.top() <= rect.center().y() && text.bottom() >= rect.center().y()) {
            labelLeft = text.left();
            labelRight = text.right();
        }
    }
    const QSize view = m_scrollArea->viewport()->size();
    QScrollBar *across = m_scrollArea->horizontalScrollBar();
    if (rect.right() + 1 - labelLeft + 2 * kSideMargin <= view.width())
        showSpan(across, labelLeft - kSideMargin, rect.right() + 1 + kSideMargin, view.width());
    else
        showSpan(across, rect.right() + 1 + kSideMargin - view.width(), rect.right() + 1 + kSideMargin,
                 view.width());
    const int margin = std::min(kDownMargin, std::max(0, (view.height() - rect.height()) / 2));
    showSpan(m_scrollArea->verticalScrollBar(), rect.top() - margin, rect.bottom() + 1 + margin, view.height());
}

// The width the window's full size gives the page, beside the vertical scroll
// bar: the page keeps it where a small screen cuts the window.
int ExamPage::pageWidth() const
{
    const QMargins frame = placement::frameMargins(this);
    return m_windowSize.width() - frame.left() - frame.right()
        - m_scrollArea->verticalScrollBar()->sizeHint().width();
}

void ExamPage::setPageHeight(int height)
{
    m_page->setFixedSize(pageWidth(), height);
}

void ExamPage::placeOnScreen()
{
    using namespace placement;
    place(this, m_position, m_windowSize, Size::Outer, Larger::Shrink);
    m_page->setFixedWidth(pageWidth());
}

void ExamPage::showEvent(QShowEvent *event)
{
    placeOnScreen();
    QWidget::showEvent(event);
    m_scrollArea->verticalScrollBar()->setValue(0);
    m_scrollArea->horizontalScrollBar()->setValue(0);
    if (m_firstFocus) {
        m_firstFocus->setFocus(Qt::OtherFocusReason);
        if (auto *box = qobject_cast<CapitalBox *>(m_firstFocus))
            box->selectPrompt();
        bringIntoView(m_firstFocus);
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

    QMessageBox *question = closeQuestion();
    // The box keeps the focus where it was when it last closed (on "Да"
    // after Tab and Escape), and Enter would then end the attempt: "Нет"
    // takes it on every showing.
    question->defaultButton()->setFocus(Qt::OtherFocusReason);
    // Qt 5's box keeps the button clicked last time: only a click now counts.
    bool abandon = false;
    const QMetaObject::Connection clicked
        = connect(m_abandon, &QAbstractButton::clicked, question, [&abandon] { abandon = true; });
    question->exec();
    disconnect(clicked);
    m_asking = false;
    if (!isVisible())
        return;
    if (abandon)
        emit abandonRequested();
    else
        activateWindow(); // back to the answers, keys and all, with or without a window manager
}

Countdown *ExamPage::countdown()
{
    if (!m_countdown) {
        m_countdown = new Countdown(this);
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_countdown);
    }
    return m_countdown;
}

void ExamPage::dismissQuestion()
{
    if (m_asking)
        m_question->done(QDialog::Rejected);
}

// One box for the page's life, "Нет" its default and its Escape. Qt 5 hands the accessible id of a deleted
// object to the next one it meets, and a screen reader that had learned the
// id as the question's took a part of the next page for it: Orca read the
// whole of part two as an alert after "Нет".
QMessageBox *ExamPage::closeQuestion()
{
    if (m_question)
        return m_question;
    m_question = new QMessageBox(QMessageBox::Question, look::windowTitle(),
                                 QStringLiteral("Прервать тестирование? Ответы этой попытки не будут засчитаны."),
                                 QMessageBox::NoButton, this);
    m_abandon = m_question->addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton *no = m_question->addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    m_question->setDefaultButton(no);
    m_question->setEscapeButton(no);
    return m_question;
}
