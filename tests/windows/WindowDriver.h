#pragma once

// Drives the real windows of the test as a student would, by mouse and
// keyboard, and finds their controls by name.

#include "AnswerSheet.h"
#include "Look.h"
#include "StudentActions.h"
#include "ExamWindows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace driver {

inline QWidget *form(int number)
{
    return student::window(QStringLiteral("Form%1").arg(number));
}

template<typename T = QWidget>
T *control(int formNumber, const QString &name)
{
    QWidget *window = form(formNumber);
    return window ? window->findChild<T *>(name) : nullptr;
}

inline int partOneForm(int variant) { return 2 * variant; }
inline int partTwoForm(int variant) { return 2 * variant + 1; }

// The numbers of the visible forms, in order.
inline QList<int> visibleForms()
{
    QList<int> visible;
    for (int number = 1; number <= 7; ++number) {
        if (form(number) && form(number)->isVisible())
            visible << number;
    }
    return visible;
}

inline void click(QWidget *widget)
{
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
}

inline void pressButton(int formNumber)
{
    click(control<QPushButton>(formNumber, QStringLiteral("Button1")));
}

inline void chooseVariant(int variant)
{
    click(control<QRadioButton>(1, QStringLiteral("RadioButton%1").arg(variant)));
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

inline void typeInto(QWidget *widget, const QString &text)
{
    QVERIFY(widget);
    widget->setFocus();
    student::typeText(widget, text);
}

inline QLineEdit *field(int variant, int number)
{
    return control<QLineEdit>(partTwoForm(variant), QStringLiteral("Edit%1").arg(number));
}

inline QComboBox *capitalBox(int variant, int row)
{
    return control<QComboBox>(partTwoForm(variant), QStringLiteral("ComboBox%1").arg(row));
}

// Opens the box's list and clicks the entry with the given text.
inline void chooseCapital(int variant, int row, const QString &capital)
{
    QComboBox *box = capitalBox(variant, row);
    QVERIFY(box);
    const int index = box->findText(capital);
    QVERIFY2(index >= 0, qPrintable(capital));
    box->showPopup();
    QAbstractItemView *list = box->view();
    QTRY_VERIFY(list->isVisible());
    const QRect entry = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    QTRY_VERIFY(!list->isVisible());
}

inline QString resultLine()
{
    return control<QLabel>(1, QStringLiteral("Label5"))->text() + QLatin1Char(' ')
         + control<QLabel>(1, QStringLiteral("Label4"))->text();
}

// Answers the question box that the next step opens by pressing the button
// with the given text.
inline void answerNextQuestion(const QString &buttonText)
{
    QTimer::singleShot(0, [buttonText] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == buttonText) {
                button->click();
                return;
            }
        }
        QFAIL("no such button in the question");
    });
}

} // namespace driver
