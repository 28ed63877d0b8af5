#pragma once

// What a student does to the real windows, through input events: clicks,
// keys, the clipboard, and the answer to the question a closed page asks.

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QtTest>

namespace student {

// A window of the test by its objectName, Form1 ... Form7.
inline QWidget *window(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

template<typename Control>
Control *control(QWidget *window, const QString &name)
{
    return window ? window->findChild<Control *>(name) : nullptr;
}

// Where a radio button takes a click: on its indicator, not on the empty
// stretch right of its text.
inline constexpr int kIndicatorX = 6;

// Types text one character at a time, as key presses; a surrogate pair goes
// in one key event, as a keyboard sends it.
inline void typeText(QWidget *target, const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size()
            && text.at(i + 1).isLowSurrogate();
        const QString key = text.mid(i, pair ? 2 : 1);
        if (key.at(0).unicode() < 0x80 && key.at(0).isPrint())
            QTest::keyClicks(target, key);
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, key, Qt::NoModifier);
        if (pair)
            ++i;
    }
}

inline void selectAll(QWidget *target)
{
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
}

inline void toEnd(QWidget *target)
{
    QTest::keyClick(target, Qt::Key_End);
}

// Ctrl+V with text on the clipboard.
inline void paste(QWidget *target, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

// Scrolls the page so that the widget is in view, as the student would.
inline void bringIntoView(QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            area->ensureWidgetVisible(widget);
            return;
        }
    }
}

inline void click(QWidget *widget)
{
    bringIntoView(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

inline void clickOption(QRadioButton *option)
{
    bringIntoView(option);
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(kIndicatorX, option->height() / 2));
}

// A click into a line edit, near its left end.
inline void clickInto(QLineEdit *edit)
{
    bringIntoView(edit);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(kIndicatorX, edit->height() / 2));
}

// Opens the drop-down of a capital box with its arrow and clicks a row.
// Returns false when the list did not open.
inline bool chooseWithMouse(QComboBox *box, int row)
{
    bringIntoView(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - kIndicatorX, box->height() / 2));
    QAbstractItemView *list = box->view();
    if (!list->isVisible())
        return false;
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    // The row takes the hover from a move; a move to where the pointer
    // already is counts for nothing, so the pointer comes in from beside.
    QTest::mouseMove(list->viewport(), at + QPoint(1, 0));
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    return true;
}

// The answer to the question a page asks when it is closed. The question is
// modal, so the answer is given from the event loop the question runs.
struct CloseQuestion {
    bool asked = false;
    bool answered = false;
    QString text;
};

// Closes the window and answers its question with the button captioned
// answer. Returns what was asked.
inline CloseQuestion closeAndAnswer(QWidget *window, const QString &answer)
{
    CloseQuestion question;
    QObject whileClosing; // a question that never comes is not waited for past the close
    QTimer::singleShot(0, &whileClosing, [&question, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        question.asked = true;
        question.text = box->text();
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            if (button->text() == answer) {
                question.answered = true;
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        box->reject();
    });
    window->close();
    return question;
}

// Drops the offscreen platform's notes on what it cannot do (raise, grab
// the keyboard), which every window switch and drop-down would print.
inline void quietPlatformNotes()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context,
                                         const QString &message) {
        if (message.startsWith(QLatin1String("This plugin does not support")))
            return;
        if (previous)
            previous(type, context, message);
    });
}

} // namespace student
