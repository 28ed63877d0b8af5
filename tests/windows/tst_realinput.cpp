// Keys and clicks from the X server's own keyboard and mouse (xdotool), with
// the input guard as the program runs it: an honest fast student loses
// nothing, and the second of two quick presses meant for a window that has
// gone still lands nowhere. Under a real X server only (ctest -R realinput_x11).

#include "ThroughTheWindow.h"

#include "InputGuard.h"
#include "Unit1.h"

#include <QElapsedTimer>
#include <QProcess>

#include <memory>

using namespace driver;

namespace {

bool onX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QString prompt()
{
    return QStringLiteral("Выберите из списка");
}

QRadioButton *option(int variant, int question, int index)
{
    auto *group = control<QWidget>(partOneForm(variant), QStringLiteral("RadioGroup%1").arg(question));
    return group ? group->findChildren<QRadioButton *>().value(index) : nullptr;
}

// Runs xdotool with the given commands and waits for it, handling events
// meanwhile, as the program does while a student types.
void xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    QVERIFY2(process.waitForStarted(), "xdotool is not installed");
    QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 20000);
    QCOMPARE(process.exitCode(), 0);
    QTest::qWait(200); // the last events reach the program
}

QStringList spot(QPoint global)
{
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

QString seconds(int milliseconds)
{
    return QString::number(milliseconds / 1000.0, 'f', 3);
}

// What a page looks like untouched: no option chosen, every field empty.
bool untouched(int formNumber)
{
    for (QRadioButton *button : form(formNumber)->findChildren<QRadioButton *>()) {
        if (button->isChecked())
            return false;
    }
    for (QLineEdit *line : form(formNumber)->findChildren<QLineEdit *>()) {
        if (!line->text().isEmpty() && line->text() != prompt())
            return false;
    }
    return true;
}

} // namespace

class TestRealInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lettersArriveWhole_data();
    void lettersArriveWhole();
    void clicksTakeAtOnce_data();
    void clicksTakeAtOnce();
    void secondQuickPressLandsNowhere_data();
    void secondQuickPressLandsNowhere();
    void keyHeldThroughASwitch();

private:
    // The start window, variant 1 chosen, under the guard the program runs with.
    void start();

    std::unique_ptr<ExamWindows> m_windows;
};

void TestRealInput::initTestCase()
{
    if (!onX())
        QSKIP("needs an X server: run as realinput_x11");
    look::setUpApplication(*qApp);
}

void TestRealInput::init()
{
    startWindows(m_windows);
}

void TestRealInput::cleanup()
{
    m_windows.reset();
}

void TestRealInput::start()
{
    m_windows->inputGuard().setGuardTime(InputGuard::studentGuardTime());
    chooseVariant(1);
    QVERIFY(QTest::qWaitForWindowActive(form(1)));
}

void TestRealInput::lettersArriveWhole_data()
{
    QTest::addColumn<QString>("after"); // "Далее": Space on it; "Нет": the page's close question answered so
    QTest::addColumn<int>("wait");      // ms from then to the first letter
    for (int wait : {0, 100, 200, 300})
        QTest::addRow("%d ms after Далее", wait) << "Далее" << wait;
    QTest::addRow("at once after Нет") << "Нет" << 0;
}

// Part two shows with the focus in the first capital box; «Parizh» (Latin letters: xdotool types them without remapping a key) typed at
// 70 ms a key, the given time after the page shows, arrives whole.
void TestRealInput::lettersArriveWhole()
{
    QFETCH(QString, after);
    QFETCH(int, wait);
    start();
    pressButton(1);
    QVERIFY(QTest::qWaitForWindowActive(form(2)));
    QStringList commands;
    if (after == "Далее") {
        control(2, "Button1")->setFocus();
        commands << "key" << "space";
    } else {
        pressButton(2);
        QVERIFY(QTest::qWaitForWindowActive(form(3)));
        const CloseQuestion question = closeAndAnswer(form(3), QStringLiteral("Нет"));
        QVERIFY(question.asked && question.answered && !question.closed);
    }
    commands << "sleep" << seconds(wait) << "type" << "--delay" << "70" << QStringLiteral("Parizh");
    xdotool(commands);
    const QString typed = capitalBox(1, 1)->currentText();
    qInfo("%s %d ms: «%s»", qPrintable(after), wait, qPrintable(typed));
    QCOMPARE(visibleForms(), QList<int>{3});
    QCOMPARE(typed, QStringLiteral("Parizh"));
}

void TestRealInput::clicksTakeAtOnce_data()
{
    QTest::addColumn<int>("wait"); // ms from the page showing to the click
    for (int wait : {0, 100, 200, 300})
        QTest::addRow("%d ms after the page shows", wait) << wait;
}

// A click on an option the given time after part one shows chooses it.
void TestRealInput::clicksTakeAtOnce()
{
    QFETCH(int, wait);
    start();
    control(1, "Button1")->setFocus();
    QProcess keys;
    keys.start(QStringLiteral("xdotool"), {"key", "space"});
    QTRY_VERIFY(form(2) && form(2)->isVisible());
    QElapsedTimer shown;
    shown.start();
    QRadioButton *target = option(1, 1, 1);
    QVERIFY(keys.state() == QProcess::NotRunning || keys.waitForFinished());
    xdotool(spot(clickSpot(target)) << "sleep" << seconds(std::max(0, wait - int(shown.elapsed()))) << "click" << "1");
    qInfo("%d ms: %s", wait, target->isChecked() ? "chosen" : "lost");
    QVERIFY(target->isChecked());
}

void TestRealInput::secondQuickPressLandsNowhere_data()
{
    QTest::addColumn<int>("button"); // the form whose Button1 is pressed twice
    QTest::addColumn<QString>("how");
    QTest::addRow("two Spaces on Продолжить") << 1 << "space";
    QTest::addRow("two Spaces on Далее") << 2 << "space";
    QTest::addRow("two Spaces on Готово") << 3 << "space";
    QTest::addRow("double click on Продолжить") << 1 << "click";
    QTest::addRow("double click on Готово") << 3 << "click";
}

// Two presses 120 ms apart on a button that changes the window: the second
// belongs to the button. A double click's second click would land on the new
// window where the button was; the windows are moved so that a control that
// would take it lies there (the first option of question 3 on part one, the
// second variant on the start window).
void TestRealInput::secondQuickPressLandsNowhere()
{
    QFETCH(int, button);
    QFETCH(QString, how);
    start();
    const int next = button == 3 ? 1 : button + 1;
    if (button >= 2)
        pressButton(1);
    if (button == 3)
        pressButton(2);
    QVERIFY(QTest::qWaitForWindowActive(form(button)));
    QWidget *pressed = control(button, "Button1");
    bringIntoView(pressed);

    QStringList commands;
    if (how == "space") {
        pressed->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), pressed);
        commands << "key" << "--delay" << "120" << "space" << "space";
    } else {
        QWidget *under = next == 2 ? static_cast<QWidget *>(option(1, 3, 0)) : control(1, "RadioButton2");
        // Where that control shows: part one at its own place, the start window where it was.
        QPoint there = clickSpot(under);
        if (next == 2) {
            form(2)->show();
            QVERIFY(QTest::qWaitForWindowExposed(form(2)));
            bringIntoView(under);
            there = clickSpot(under);
            form(2)->hide();
        }
        QWidget *window = form(button);
        window->move(window->pos() + there - clickSpot(pressed));
        QTRY_COMPARE(clickSpot(pressed), there);
        commands << spot(there) << "click" << "--repeat" << "2" << "--delay" << "120" << "1";
    }
    xdotool(commands);

    QCOMPARE(visibleForms(), QList<int>{next});
    if (next == 1) {
        QCOMPARE(resultLine(), QStringLiteral("Ваша оценка 2 (0 баллов)"));
        QCOMPARE(m_windows->flow().state().stage, logic::AttemptState::Stage::AtStart);
        QCOMPARE(m_windows->startWindow()->chosenVariant(), std::optional<int>(1));
    } else {
        QVERIFY(untouched(next));
    }
}

// Space held on part one while the mouse presses "Далее": its repeats and
// its release type nothing into part two's first capital box, and the option
// it went down on stays unchosen.
void TestRealInput::keyHeldThroughASwitch()
{
    start();
    pressButton(1);
    QVERIFY(QTest::qWaitForWindowActive(form(2)));
    option(1, 3, 0)->setFocus();
    QWidget *next = control(2, "Button1");
    bringIntoView(next);
    xdotool(QStringList{"keydown", "space"} << spot(clickSpot(next)) << "click" << "1" << "sleep" << "1"
                                            << "keyup" << "space");
    QCOMPARE(visibleForms(), QList<int>{3});
    QCOMPARE(capitalBox(1, 1)->currentText(), prompt());
    QVERIFY(!option(1, 3, 0)->isChecked());
}

QTEST_MAIN(TestRealInput)
#include "tst_realinput.moc"
