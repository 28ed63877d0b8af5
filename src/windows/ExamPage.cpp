#include "ExamPage.h"

#include "Look.h"
#include "Placement.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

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
    m_scrollArea->setWidget(m_page);
    layout->addWidget(m_scrollArea);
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
