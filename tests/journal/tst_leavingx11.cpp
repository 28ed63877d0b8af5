// Leaving the test on a real X server under a window manager: another X
// client takes the focus (xdotool activates it, as a click or Alt+Tab would)
// and gives it back; the program's own windows, its page switches and its
// close question, never count as leaving. Run by CTest under xvfb-run and
// openbox (examconditions_x11).
#include "ExamWindows.h"
#include "Journal.h"
#include "JournalRecord.h"
#include "KeyedAnswers.h"
#include "Look.h"
#include "Unit1.h"
#include "WindowDriver.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace journal;

namespace {

class SteppedClock final : public logic::MonotonicClock {
public:
    std::int64_t nowMs() const override { return now; }
    std::int64_t now = 0;
};

// Runs xdotool; false when it failed. Its output in *output.
bool xdotool(const QStringList &arguments, QString *output = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        qWarning() << "xdotool" << arguments << tool.readAllStandardError();
        return false;
    }
    if (output)
        *output = QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
    return true;
}

} // namespace

class TestLeavingX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void anotherClientTakesTheFocus();
};

void TestLeavingX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    for (const char *tool : {"xdotool", "xlogo"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    look::applyDefaultFont(*qApp);
}

void TestLeavingX11::anotherClientTakesTheFocus()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("journal"));
    QVERIFY(QDir().mkpath(folder));
    JournalSettings journalSettings;
    journalSettings.state = JournalSettings::State::On;
    journalSettings.folder = folder;
    Journal classJournal(journalSettings, root.filePath(QStringLiteral("spool")), 50);
    SteppedClock clock;
    ExamWindows windows;
    windows.useJournal(&classJournal);
    TestSettings settings;
    settings.recordLeaving = true;
    windows.useTestSettings(settings, &clock);
    windows.start();
    QVERIFY(QTest::qWaitForWindowActive(driver::form(keyed::kStartForm)));

    driver::typeInto(driver::control(keyed::kStartForm, QStringLiteral("Edit1")), QStringLiteral("Лебедев Антон"));
    driver::typeInto(driver::control(keyed::kStartForm, QStringLiteral("Edit2")), QStringLiteral("11А"));
    driver::chooseVariant(1);
    driver::pressButton(keyed::kStartForm);
    QWidget *partOne = driver::form(keyed::partOneForm(1));
    QVERIFY(QTest::qWaitForWindowActive(partOne));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::applicationState(), Qt::ApplicationActive, 10000);

    // Another program: it comes up and the window manager gives it the focus.
    QProcess other;
    other.start(QStringLiteral("xlogo"), {QStringLiteral("-geometry"), QStringLiteral("200x200+10+10")});
    QVERIFY(other.waitForStarted());
    QString found;
    QVERIFY(xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--class"), QStringLiteral("xlogo")},
                    &found));
    const QString otherWindow = found.section(QLatin1Char('\n'), 0, 0);
    QVERIFY(!otherWindow.isEmpty());
    QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), otherWindow}));
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::applicationState() != Qt::ApplicationActive, 10000);
    clock.now += 20000;
    // Back to the test, as the student clicks its window.
    QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(partOne->winId())}));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::applicationState(), Qt::ApplicationActive, 10000);
    clock.now += 1000;

    // The program's own close question, answered "Нет", and the switch to part two.
    const driver::CloseQuestion question = driver::closeAndAnswer(partOne, QStringLiteral("Нет"));
    QVERIFY(question.asked && question.answered);
    QVERIFY(QTest::qWaitForWindowActive(partOne));
    clock.now += 1000;
    driver::pressButton(keyed::partOneForm(1));
    QVERIFY(QTest::qWaitForWindowActive(driver::form(keyed::partTwoForm(1))));
    clock.now += 1000;
    driver::pressButton(keyed::partTwoForm(1));
    QVERIFY(QTest::qWaitForWindowActive(driver::form(keyed::kStartForm)));
    other.kill();
    other.waitForFinished();

    QList<JournalRecord> records;
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(folder).entryList({QStringLiteral("*.geojournal")}, QDir::Files).isEmpty(), 10000);
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.geojournal")}, QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        records << readRecord(file.readAll()).record;
    }
    QCOMPARE(records.size(), 1);
    QVERIFY(records.first().absences);
    QCOMPARE(records.first().absences->size(), 1);
    QCOMPARE(records.first().absences->first().durationMs, 20000);
    QCOMPARE(records.first().started.msecsTo(records.first().absences->first().left), 0);
}

QTEST_MAIN(TestLeavingX11)
#include "tst_leavingx11.moc"
