#pragma once

// Drives the real windows of the test as a student does, through input
// events (clicks, keys, the clipboard, the answer to the question a closed
// page asks), and finds the windows and their controls by name.
//
// A helper that can fail records the failure in the running test (QVERIFY)
// and returns; a caller that goes on after it checks
// QTest::currentTestFailed().

#include "ExamWindows.h"
#include "KeyedAnswers.h"
#include "Look.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace driver {

using keyed::partOneForm;
using keyed::partTwoForm;

inline constexpr int kListWaitMs = 5000;

// A window of the test by its objectName, Form1 ... Form7.
inline QWidget *window(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

inline QWidget *form(int number)
{
    return window(QStringLiteral("Form%1").arg(number));
}

template<typename T = QWidget>
T *control(QWidget *window, const QString &name)
{
    return window ? window->findChild<T *>(name) : nullptr;
}

template<typename T = QWidget>
T *control(int formNumber, const QString &name)
{
    return control<T>(form(formNumber), name);
}

// Builds all seven windows and shows the start window, as a test's fixture
// does before each case; the start window is on screen when it returns.
inline void startWindows(std::unique_ptr<ExamWindows> &windows)
{
    windows = std::make_unique<ExamWindows>();
    windows->start();
    QVERIFY(QTest::qWaitForWindowExposed(form(keyed::kStartForm)));
}

// The numbers of the visible forms, in order.
inline QList<int> visibleForms()
{
    QList<int> visible;
    for (int number = keyed::kStartForm; number <= keyed::kFormCount; ++number) {
        if (form(number) && form(number)->isVisible())
            visible << number;
    }
    return visible;
}

inline QLineEdit *field(int variant, int number)
{
    return control<QLineEdit>(partTwoForm(variant), QStringLiteral("Edit%1").arg(number));
}

// The field of a written item, 0-based in answer order.
inline QLineEdit *answerField(int variant, int item)
{
    return control<QLineEdit>(partTwoForm(variant), keyed::editName(item));
}

inline QComboBox *capitalBox(int variant, int row)
{
    return control<QComboBox>(partTwoForm(variant), QStringLiteral("ComboBox%1").arg(row));
}

inline QString resultLine()
{
    return control<QLabel>(keyed::kStartForm, QStringLiteral("Label5"))->text() + QLatin1Char(' ')
         + control<QLabel>(keyed::kStartForm, QStringLiteral("Label4"))->text();
}

// Where a click lands: this far in from the left edge, halfway down. On a
// radio button that is its indicator, not the empty stretch right of its
// text; in a line edit, the start of its text.
inline constexpr int kClickX = 6;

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
    QVERIFY(widget);
    bringIntoView(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(kClickX, widget->height() / 2));
}

inline void pressButton(QWidget *window)
{
    click(control<QPushButton>(window, QStringLiteral("Button1")));
}

inline void pressButton(int formNumber)
{
    pressButton(form(formNumber));
}

inline void chooseVariant(int variant)
{
    click(control<QRadioButton>(keyed::kStartForm, QStringLiteral("RadioButton%1").arg(variant)));
}

// position is one-based, as the student counts.
inline void chooseOption(int variant, int question, int position)
{
    auto *group = control<QWidget>(partOneForm(variant), QStringLiteral("RadioGroup%1").arg(question));
    QVERIFY(group);
    const auto options = group->findChildren<QRadioButton *>();
    QVERIFY(position >= 1 && position <= options.size());
    click(options[position - 1]);
}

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

inline void typeInto(QWidget *widget, const QString &text)
{
    QVERIFY(widget);
    widget->setFocus();
    typeText(widget, text);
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

// Sends the widget a move of the pointer to the point, at once. QTest::mouseMove
// does not do that everywhere: in Qt 5 it only moves the cursor, and the move
// reaches the widget later, through the window system, or not at all.
inline void movePointer(QWidget *widget, QPoint to)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(widget->mapToGlobal(to)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Opens the box's list with its arrow, moves the pointer down to the row
// (0-based) and clicks it, as the student does. The move matters: a box
// ignores a release in its just-opened list until the pointer has moved
// away from where the list was opened, taking it for the end of the click
// that opened it; and the row under the pointer is the one chosen.
inline void chooseRow(QComboBox *box, int row)
{
    QVERIFY(box);
    QVERIFY2(row >= 0 && row < box->count(), qPrintable(QString::number(row)));
    bringIntoView(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - kClickX, box->height() / 2));
    QAbstractItemView *list = box->view();
    QVERIFY2(QTest::qWaitFor([list] { return list->isVisible(); }, kListWaitMs),
             qPrintable(box->objectName() + QStringLiteral(": the list did not open")));
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    movePointer(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QVERIFY2(QTest::qWaitFor([list] { return !list->isVisible(); }, kListWaitMs),
             qPrintable(box->objectName() + QStringLiteral(": the list did not take the click")));
    QCOMPARE(box->currentIndex(), row);
}

// The same, by the capital's text.
inline void chooseCapital(int variant, int row, const QString &capital)
{
    QComboBox *box = capitalBox(variant, row);
    QVERIFY(box);
    const int index = box->findText(capital, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QVERIFY2(index >= 0, qPrintable(capital));
    chooseRow(box, index);
}

// What happened when a page was closed: whether it asked, what, whether
// the answer's button was there, and whether the window closed.
struct CloseQuestion {
    bool asked = false;
    bool answered = false;
    bool closed = false;
    QString text;
};

// Closes the window and answers its question with the button captioned
// answer. The question is modal, so the answer is given from the event loop
// the question runs.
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
    question.closed = window->close();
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

} // namespace driver
