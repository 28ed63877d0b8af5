// Leaving the test with real focus changes: another program takes the focus
// and gives it back; the program's own windows, its page switches and its
// close question, never count as leaving. On X (examconditions_x11, under
// xvfb-run and openbox) another X client is activated with xdotool, as a
// click or Alt+Tab would, and then the test's page; under Wine
// (leaving_wine, Qt's windows platform) Notepad starts and takes the focus,
// and closes again.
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

// Another program has the focus; goBack() gives it back to the page.
class OtherProgram {
public:
    bool takeFocus()
    {
#if defined(Q_OS_WIN)
        m_process.start(QStringLiteral("notepad.exe"), QStringList());
        return m_process.waitForStarted(20000);
#else
        m_process.start(QStringLiteral("xlogo"), {QStringLiteral("-geometry"), QStringLiteral("200x200+10+10")});
        QString found;
        if (!m_process.waitForStarted()
            || !xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--class"), QStringLiteral("xlogo")},
                        &found))
            return false;
        return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), found.section(QLatin1Char('\n'), 0, 0)});
#endif
    }

    bool goBack(QWidget *page)
    {
#if defined(Q_OS_WIN)
        m_process.kill(); // the student closes it; Windows gives the focus back to the test
        m_process.waitForFinished(20000);
        page->activateWindow();
        return true;
#else
        return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(page->winId())});
#endif
    }

    ~OtherProgram()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

class TestLeaving : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void anotherClientTakesTheFocus();
};

void TestLeaving::initTestCase()
{
#if defined(Q_OS_WIN)
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
#else
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    for (const char *tool : {"xdotool", "xlogo"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
#endif
    look::applyDefaultFont(*qApp);
}

void TestLeaving::anotherClientTakesTheFocus()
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

    // Another program: it comes up and takes the focus.
    OtherProgram other;
    QVERIFY(other.takeFocus());
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::applicationState() != Qt::ApplicationActive, 20000);
    clock.now += 20000;
    // Back to the test, as the student clicks its window.
    QVERIFY(other.goBack(partOne));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::applicationState(), Qt::ApplicationActive, 20000);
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

QTEST_MAIN(TestLeaving)
#include "tst_leaving.moc"
