// The key guard alone, on two small windows: a button on the first that
// acts on Enter as soon as it goes down (as a screen reader's user presses
// buttons) and hands over to the second, whose button counts the Enter
// presses that reach it.

#include "KeyGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <functional>
#include <QtTest>

namespace {

constexpr int kGuardMs = 300;

// A button that acts on Enter when it goes down; other keys go on to its parent.
class EnterButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    std::function<void()> onEnter;
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return) {
            ++presses;
            if (onEnter)
                onEnter();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

// Counts the key events that its children let through.
class KeyCounter : public QWidget {
public:
    int presses = 0;
    int releases = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++presses; }
    void keyReleaseEvent(QKeyEvent *) override { ++releases; }
};

struct Fixture {
    KeyGuard guard;
    QWidget first;
    KeyCounter second;
    EnterButton *go = new EnterButton(QStringLiteral("go"), &first);
    EnterButton *target = new EnterButton(QStringLiteral("target"), &second);

    Fixture()
    {
        guard.setGuardTime(kGuardMs);
        go->onEnter = [this] {
            second.show();
            guard.windowReplaced();
            first.hide();
        };
        first.show();
    }

    QWidget *focus() { return first.isVisible() ? static_cast<QWidget *>(go) : target; }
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

// As an X keyboard sends it: with the key's scan code.
void sendKey(QWidget *to, QEvent::Type type, Qt::Key key, bool repeat)
{
    const quint32 scanCode = key == Qt::Key_Return ? 36 : key == Qt::Key_Shift ? 50 : 38;
    const QString text = key == Qt::Key_A ? QStringLiteral("a") : QString();
    QKeyEvent event(type, key, Qt::NoModifier, scanCode, 0, 0, text, repeat);
    QApplication::sendEvent(to, &event);
}

} // namespace

class TestKeyGuard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void keysAcrossAHandOver_data();
    void keysAcrossAHandOver();
    void unacceptedKeysReachTheParent();
};

void TestKeyGuard::initTestCase()
{
    // The offscreen platform cannot raise windows and says so each time.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

void TestKeyGuard::keysAcrossAHandOver_data()
{
    // Steps, one a word: dX key X down, rX one auto-repeat of X, uX key X up,
    // wN wait N ms, wG wait past the guard time. E is Enter, S Shift, A a
    // letter. Enter going down on the first window hands over to the second.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("reached"); // Enter presses that the second window's button takes

    QTest::addRow("held Enter: its repeats and its release") << "dE rE rE rE uE" << 0;
    QTest::addRow("second Enter 120 ms later") << "dE uE w120 dE uE" << 0;
    QTest::addRow("second Enter after the guard time") << "dE uE wG dE uE" << 1;
    QTest::addRow("held past the guard time, again 120 ms after the release")
        << "dE rE w200 rE w200 rE uE w120 dE uE" << 0;
    QTest::addRow("held past the guard time, again after a pause") << "dE rE w200 rE w200 uE wG dE uE" << 1;
    QTest::addRow("a letter held across the change holds the guard") << "dA dE uE wG dE uE" << 0;
    QTest::addRow("a held Shift does not") << "dS dE uE wG dE uE" << 1;
    QTest::addRow("a held key that stopped repeating counts as released") << "dA dE uE w1100 dE uE" << 1;
}

void TestKeyGuard::keysAcrossAHandOver()
{
    QFETCH(QString, steps);
    QFETCH(int, reached);
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.first));
    QTest::qWait(kGuardMs + 100); // past the guard of the first window's own activation

    for (const QString &step : steps.split(QLatin1Char(' '))) {
        const QChar what = step.at(0);
        if (what == QLatin1Char('w')) {
            QTest::qWait(step.mid(1) == QLatin1String("G") ? kGuardMs + 150 : step.mid(1).toInt());
            continue;
        }
        const Qt::Key key = keyOf(step.at(1));
        if (what == QLatin1Char('d')) {
            sendKey(f.focus(), QEvent::KeyPress, key, false);
        } else if (what == QLatin1Char('u')) {
            sendKey(f.focus(), QEvent::KeyRelease, key, false);
        } else {
            sendKey(f.focus(), QEvent::KeyRelease, key, true);
            sendKey(f.focus(), QEvent::KeyPress, key, true);
        }
    }
    QVERIFY(f.second.isVisible());
    QCOMPARE(f.go->presses, 1);
    QCOMPARE(f.target->presses, reached);
}

// A key that the focused widget does not take goes on to its parents, press
// and release alike, once the guard lets it through.
void TestKeyGuard::unacceptedKeysReachTheParent()
{
    Fixture f;
    f.second.show();
    QTest::qWait(kGuardMs + 150);
    QTest::keyClick(f.target, Qt::Key_A);
    QCOMPARE(f.second.presses, 1);
    QCOMPARE(f.second.releases, 1);
}

QTEST_MAIN(TestKeyGuard)
#include "tst_keyguard.moc"
