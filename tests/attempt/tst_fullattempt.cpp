// Whole attempts through the real windows, driven as a student would: a click
// on a variant, a click on an option of every question, typing into every box
// of the written page, and the result on the start window. The same windows
// serve one student after another, as in the program. Besides the plain run,
// CTest runs this program under valgrind's memcheck, and the sanitizer build
// runs it under AddressSanitizer.

#include "AnswerSheet.h"
#include "CapitalBox.h"
#include "PartOnePage.h"
#include "PartTwoPage.h"
#include "RadioGroup.h"
#include "TestWindows.h"
#include "Unit1.h"

#include "Look.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QtTest>

#include <memory>

namespace {

constexpr int kQuestions = 15;
constexpr int kCapitalBoxes = 4;
constexpr int kFirstEdit = 5;
constexpr int kLastEdit = 15;

template<typename T>
T *child(QWidget *window, const QString &name)
{
    T *widget = window->findChild<T *>(name);
    if (!widget)
        qFatal("%s has no %s", qPrintable(window->objectName()), qPrintable(name));
    return widget;
}

void clickAt(TestPage *page, QWidget *widget, QPoint point)
{
    page->scrollArea()->ensureWidgetVisible(widget);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
}

void clickOn(TestPage *page, QWidget *widget)
{
    clickAt(page, widget, widget->rect().center());
}

// An option spans its group's width, but only its circle and text take a click.
void clickOption(TestPage *page, QRadioButton *option)
{
    const int middle = option->height() / 2;
    clickAt(page, option, QPoint(middle, middle));
}

// Gives the widget the focus as the Tab key would and types into whatever
// then has the focus, one key a character (QTest::keyClicks knows Latin-1 only).
bool typeInto(QWidget *widget, const QString &text)
{
    widget->setFocus(Qt::TabFocusReason);
    QWidget *focused = QApplication::focusWidget();
    if (!focused || (focused != widget && focused->parentWidget() != widget))
        return false;
    for (QChar character : text)
        QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(character), Qt::NoModifier);
    return true;
}

} // namespace

class TestFullAttempt : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void attempt_data();
    void attempt();
    void cleanupTestCase();

private:
    std::unique_ptr<TestWindows> m_windows;
};

void TestFullAttempt::initTestCase()
{
    look::applyDefaultFont(*qApp);
    m_windows = std::make_unique<TestWindows>();
    m_windows->start();
    QVERIFY(QTest::qWaitForWindowExposed(m_windows->startWindow()));
}

void TestFullAttempt::attempt_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("form"); // which accepted form of each written item is typed
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("points");

    QTest::addRow("variant 1, keyed answers, first forms") << 1 << true << 0 << "Ваша оценка 5" << "(41 баллов)";
    QTest::addRow("variant 2, keyed answers, second forms") << 2 << true << 1 << "Ваша оценка 5" << "(41 баллов)";
    QTest::addRow("variant 3, keyed answers, third forms") << 3 << true << 2 << "Ваша оценка 5" << "(41 баллов)";
    // Right after a full-marks attempt: nothing of it may be left on the pages.
    QTest::addRow("variant 3 again, nothing answered") << 3 << false << 0 << "Ваша оценка 2" << "(0 баллов)";
}

void TestFullAttempt::attempt()
{
    QFETCH(int, variant);
    QFETCH(bool, answered);
    QFETCH(int, form);
    QFETCH(QString, grade);
    QFETCH(QString, points);
    const answersheet::Variant &sheet = answersheet::variant(variant);

    TForm1 *start = m_windows->startWindow();
    QVERIFY(start->isVisible());
    QTest::mouseClick(child<QRadioButton>(start, QStringLiteral("RadioButton%1").arg(variant)),
                      Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(start, QStringLiteral("Button1")), Qt::LeftButton);

    PartOnePage *one = m_windows->partOne(variant);
    QVERIFY(QTest::qWaitForWindowExposed(one));
    QVERIFY(!start->isVisible());
    if (answered) {
        for (int q = 0; q < kQuestions; ++q) {
            auto *group = child<RadioGroup>(one, QStringLiteral("RadioGroup%1").arg(q + 1));
            clickOption(one, group->option(sheet.keyedPositions[std::size_t(q)] - 1));
        }
    }
    clickOn(one, child<QPushButton>(one, QStringLiteral("Button1")));

    PartTwoPage *two = m_windows->partTwo(variant);
    QVERIFY(QTest::qWaitForWindowActive(two));
    QVERIFY(!one->isVisible());
    if (answered) {
        for (int row = 0; row < kCapitalBoxes; ++row) {
            auto *box = child<CapitalBox>(two, QStringLiteral("ComboBox%1").arg(row + 1));
            QVERIFY(typeInto(box, QString::fromUtf8(sheet.capitals[std::size_t(row)])));
        }
        for (int edit = kFirstEdit; edit <= kLastEdit; ++edit) {
            const auto &forms = sheet.written[std::size_t(edit - kFirstEdit)];
            QVERIFY(typeInto(child<QLineEdit>(two, QStringLiteral("Edit%1").arg(edit)),
                             QString::fromUtf8(forms[std::size_t(form)])));
        }
    }
    clickOn(two, child<QPushButton>(two, QStringLiteral("Button1")));

    QVERIFY(QTest::qWaitForWindowExposed(start));
    QVERIFY(!two->isVisible());
    QCOMPARE(child<QLabel>(start, QStringLiteral("Label5"))->text(), grade);
    QCOMPARE(child<QLabel>(start, QStringLiteral("Label4"))->text(), points);
}

void TestFullAttempt::cleanupTestCase()
{
    m_windows.reset();
}

QTEST_MAIN(TestFullAttempt)
#include "tst_fullattempt.moc"
