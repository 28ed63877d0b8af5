/*
 * Shows a fixed-size tool window around a vertically scrolled page, whose size comes from
 * setPageHeight. Each showing starts at the top and then moves to the first control to be focused.
 * Closing is always refused; a Yes to the question only emits abandonRequested and leaves the rest
 * to the receiver.
 */
#include "TestPage.h"

#include "Look.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

TestPage::TestPage(QSize windowSize, QPoint position, QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , m_scrollArea(new QScrollArea(this))
    , m_page(new QWidget)
{
    setWindowTitle(look::windowTitle());
    setFixedSize(windowSize);
    move(position);
    // Keeps this window out of those whose closing makes Qt end the application.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own on the way through the controls: the page follows
    // the focus, and the wheel and the scroll bar move it.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The scroll area takes ownership of the page, which was created without a parent.
    m_scrollArea->setWidget(m_page);
    layout->addWidget(m_scrollArea);
}

void TestPage::setPageHeight(int height)
{
    // The bar is always shown, so its width is taken off and nothing is cut at the right.
    m_page->setFixedSize(width() - m_scrollArea->verticalScrollBar()->sizeHint().width(), height);
}

void TestPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Reset first: ensureWidgetVisible then scrolls only as far as the focused control needs.
    m_scrollArea->verticalScrollBar()->setValue(0);
    if (m_firstFocus) {
        m_firstFocus->setFocus(Qt::OtherFocusReason);
        m_scrollArea->ensureWidgetVisible(m_firstFocus);
    }
}

void TestPage::closeEvent(QCloseEvent *event)
{
    // The flow hides the page itself when the attempt ends.
    event->ignore();

    QMessageBox question(QMessageBox::Question, look::windowTitle(),
                         QStringLiteral("Прервать тестирование? Ответы этой попытки не будут засчитаны."),
                         QMessageBox::NoButton, this);
    QPushButton *yes = question.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton *no = question.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    question.setDefaultButton(no);
    // Escape or closing the question box counts as No.
    question.setEscapeButton(no);
    question.exec();
    if (question.clickedButton() == yes)
        emit abandonRequested();
}
