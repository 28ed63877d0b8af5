// The input guard alone, on two small windows at the same place on the
// screen, its clock stepped by the test: a button on the first that acts on
// Enter as soon as it goes down (as a screen reader's user presses buttons)
// or on a click, and hands over to the second, whose buttons count what
// reaches them. Events go to the top-level windows, as the window system
// hands them over.

#include "InputGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyleHints>
#include <QWindow>
#include <functional>
#include <QtTest>

namespace {

constexpr int kGuardMs = 300;

// A button that acts on Enter when it goes down and counts clicks; other keys go on to its parent.
class EnterButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    std::function<void()> onEnter;
    int enters = 0;
    int clicks = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return) {
            ++enters;
            if (onEnter)
                onEnter();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

// Counts the letters that its children let through.
class KeyCounter : public QWidget {
public:
    int presses = 0;
    int releases = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++presses; }
    void keyReleaseEvent(QKeyEvent *) override { ++releases; }
};

struct Fixture {
    qint64 now = 0;
    InputGuard guard;
    QWidget first;
    KeyCounter second;
    EnterButton *go = new EnterButton(QStringLiteral("go"), &first);
    EnterButton *target = new EnterButton(QStringLiteral("target"), &second); // where go was
    EnterButton *aside = new EnterButton(QStringLiteral("aside"), &second);

    Fixture()
    {
        guard.setGuardTime(kGuardMs);
        guard.setClock([this] { return now; });
        for (QWidget *window : {&first, static_cast<QWidget *>(&second)}) {
            window->setGeometry(100, 100, 300, 200);
            window->setWindowFlag(Qt::FramelessWindowHint);
        }
        for (EnterButton *button : {go, target})
            button->setGeometry(20, 20, 100, 30);
        aside->setGeometry(20, 120, 100, 30);
        go->onEnter = [this] { handOver(); };
        QObject::connect(go, &QPushButton::clicked, [this] { handOver(); });
        QObject::connect(target, &QPushButton::clicked, [this] { ++target->clicks; });
        QObject::connect(aside, &QPushButton::clicked, [this] { ++aside->clicks; });
        first.show();
        go->setFocus();
        second.winId();
        target->setFocus();
    }

    void handOver()
    {
        second.show();
        guard.windowReplaced(&second);
        first.hide();
    }

    QWindow *window() { return (first.isVisible() ? &first : static_cast<QWidget *>(&second))->windowHandle(); }
};

Qt::Key keyOf(QChar c)
{
    switch (c.unicode()) {
    case 'E':
        return Qt::Key_Return;
    case 'S':
        return Qt::Key_Shift;
    default:
        return Qt::Key_A;
    }
}

// As an X keyboard sends it: with the key's scan code, and the server's time
// (each event its own, unless one is given).
void sendKey(QWindow *to, QEvent::Type type, Qt::Key key, bool repeat, quint64 timestamp = 0)
{
    static quint64 serverTime = 1000;
    const quint32 scanCode = key == Qt::Key_Return ? 36 : key == Qt::Key_Shift ? 50 : 38;
    const QString text = key == Qt::Key_A ? QStringLiteral("a") : QString();
    QKeyEvent event(type, key, Qt::NoModifier, scanCode, 0, 0, text, repeat);
    event.setTimestamp(timestamp != 0 ? timestamp : ++serverTime);
    QApplication::sendEvent(to, &event);
}

// A mouse button goes down or up at a point of the window (both windows lie at the same place).
void sendMouse(QWindow *to, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(at), QPointF(to->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// Runs the steps, one a word: dX key X down, rX one auto-repeat of X, RX one
// auto-repeat of X that Qt took for a release and a press (a busy program
// reads X's release before the press of the same time is queued), uX key
// X up, cN a click N pixels below the middle of the first window's button,
// wN N ms pass, D another program takes the keyboard. E is Enter, S Shift,
// A a letter. Enter going down on the first window, or a click on its
// button, hands over to the second.
void run(Fixture &f, const QString &steps)
{
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        const QChar what = step.at(0);
        const QString rest = step.mid(1);
        if (what == QLatin1Char('w')) {
            f.now += rest.toInt();
        } else if (what == QLatin1Char('D')) {
            QEvent deactivate(QEvent::ApplicationDeactivate);
            QApplication::sendEvent(qApp, &deactivate);
        } else if (what == QLatin1Char('c')) {
            const QPoint at = f.go->geometry().center() + QPoint(0, rest.toInt());
            sendMouse(f.window(), QEvent::MouseButtonPress, at);
            sendMouse(f.window(), QEvent::MouseButtonRelease, at);
        } else {
            const Qt::Key key = keyOf(rest.at(0));
            if (what == QLatin1Char('d')) {
                sendKey(f.window(), QEvent::KeyPress, key, false);
            } else if (what == QLatin1Char('u')) {
                sendKey(f.window(), QEvent::KeyRelease, key, false);
            } else if (what == QLatin1Char('R')) {
                static quint64 repeatTime = 1'000'000;
                ++repeatTime;
                sendKey(f.window(), QEvent::KeyRelease, key, false, repeatTime);
                sendKey(f.window(), QEvent::KeyPress, key, false, repeatTime);
            } else {
                sendKey(f.window(), QEvent::KeyRelease, key, true);
                sendKey(f.window(), QEvent::KeyPress, key, true);
            }
        }
    }
}

} // namespace

class TestInputGuard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void keysAcrossAHandOver_data();
    void keysAcrossAHandOver();
    void clicksAcrossAHandOver_data();
    void clicksAcrossAHandOver();
    void unacceptedKeysReachTheParent();
    void keysForTheGoneWindowGoToTheNext();
};

void TestInputGuard::initTestCase()
{
    // The offscreen platform cannot raise windows and says so each time.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

void TestInputGuard::keysAcrossAHandOver_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("enters");  // Enter presses that the second window's button takes
    QTest::addColumn<int>("letters"); // letter presses that reach the second window

    QTest::addRow("held Enter: its repeats and its release") << "dE rE rE rE uE" << 0 << 0;
    QTest::addRow("second Enter 120 ms later") << "dE uE w120 dE uE" << 0 << 0;
    QTest::addRow("its repeats go with it") << "dE uE w120 dE rE rE uE" << 0 << 0;
    QTest::addRow("second Enter after the guard time") << "dE uE w350 dE uE" << 1 << 0;
    QTest::addRow("held past the guard time, again 120 ms after the release")
        << "dE rE w200 rE w200 rE uE w120 dE uE" << 0 << 0;
    QTest::addRow("held past the guard time, again after a pause") << "dE rE w200 rE w200 uE w350 dE uE" << 1 << 0;
    QTest::addRow("a letter the moment the window shows") << "dE uE dA uA" << 0 << 1;
    QTest::addRow("a letter held across the switch: nothing of it") << "dA dE rA rA uE uA" << 0 << 0;
    QTest::addRow("a letter held across the switch, its repeats not marked as such") << "dA dE RA RA uE uA" << 0 << 0;
    QTest::addRow("a letter held across the switch, then pressed again") << "dA dE RA uE uA w50 dA uA" << 0 << 1;
    QTest::addRow("a letter held across the switch holds nothing up") << "dA dE uE w120 uA dA uA w120 dE uE"
                                                                    << 1 << 1;
    QTest::addRow("a letter between two Enters makes them no double press") << "dE uE w50 dA uA w50 dE uE"
                                                                           << 1 << 1;
    QTest::addRow("Shift between two Enters does not") << "dE uE w50 dS uS w50 dE uE" << 0 << 1;
    QTest::addRow("a click between two Enters makes them none either") << "dE uE w50 c60 w50 dE uE" << 1 << 0;
    QTest::addRow("Enter after another program had the keyboard") << "dE uE w50 D w50 dE uE" << 1 << 0;
    QTest::addRow("a key released while another program had the keyboard") << "dA D dE rA uE" << 0 << 1;
}

void TestInputGuard::keysAcrossAHandOver()
{
    QFETCH(QString, steps);
    QFETCH(int, enters);
    QFETCH(int, letters);
    Fixture f;
    run(f, steps);
    QVERIFY(f.second.isVisible());
    QCOMPARE(f.go->enters, 1);
    QCOMPARE(f.target->enters, enters);
    QCOMPARE(f.second.presses, letters);
}

void TestInputGuard::clicksAcrossAHandOver_data()
{
    QTest::addColumn<QString>("steps"); // the first click switches
    QTest::addColumn<int>("onTarget");  // clicks that the second window's button under the first one takes
    QTest::addColumn<int>("aside");     // clicks on the button 100 pixels below it

    QTest::addRow("double click") << "c0 w120 c0" << 0 << 0;
    QTest::addRow("double click, moved a little") << "c0 w120 c3" << 0 << 0;
    QTest::addRow("second click after the guard time") << "c0 w350 c0" << 1 << 0;
    QTest::addRow("second click on another button") << "c0 w20 c100" << 0 << 1;
    QTest::addRow("second click beyond the double-click distance") << "c0 w20 c10" << 1 << 0;
    QTest::addRow("a key pressed between") << "c0 w50 dA uA w50 c0" << 1 << 0;
    QTest::addRow("Enter on the button, then a click") << "dE uE w50 c0" << 1 << 0;
}

void TestInputGuard::clicksAcrossAHandOver()
{
    QFETCH(QString, steps);
    QFETCH(int, onTarget);
    QFETCH(int, aside);
    Fixture f;
    QVERIFY(QGuiApplication::styleHints()->mouseDoubleClickDistance() < 10);
    run(f, steps);
    QVERIFY(f.second.isVisible());
    QCOMPARE(f.target->clicks, onTarget);
    QCOMPARE(f.aside->clicks, aside);
}

// A key that the focused widget does not take goes on to its parents, press
// and release alike.
void TestInputGuard::unacceptedKeysReachTheParent()
{
    Fixture f;
    f.handOver();
    f.now += kGuardMs + 1;
    sendKey(f.window(), QEvent::KeyPress, Qt::Key_A, false);
    sendKey(f.window(), QEvent::KeyRelease, Qt::Key_A, false);
    QCOMPARE(f.second.presses, 1);
    QCOMPARE(f.second.releases, 1);
}

// Until the new window has the keyboard, the window system hands keys to the
// one that has gone: a letter goes on to the new window, a second Enter is
// still dropped.
void TestInputGuard::keysForTheGoneWindowGoToTheNext()
{
    Fixture f;
    sendKey(f.first.windowHandle(), QEvent::KeyPress, Qt::Key_Return, false);
    QVERIFY(f.second.isVisible() && !f.first.isVisible());
    sendKey(f.first.windowHandle(), QEvent::KeyRelease, Qt::Key_Return, false);
    f.now += 50;
    sendKey(f.first.windowHandle(), QEvent::KeyPress, Qt::Key_Return, false);
    sendKey(f.first.windowHandle(), QEvent::KeyRelease, Qt::Key_Return, false);
    sendKey(f.first.windowHandle(), QEvent::KeyPress, Qt::Key_A, false);
    sendKey(f.first.windowHandle(), QEvent::KeyRelease, Qt::Key_A, false);
    QCOMPARE(f.second.presses, 1);
    QCOMPARE(f.second.releases, 1);
    QCOMPARE(f.target->enters, 0);
    QCOMPARE(f.go->enters, 1);
}

QTEST_MAIN(TestInputGuard)
#include "tst_inputguard.moc"
