// The teacher's exam conditions through the real windows, on a clock the test
// steps: the countdown, the end when no time is left (scored as "Готово"
// would), what the start window tells, and the record of leaving the test.
#include "Countdown.h"
#include "ExamPage.h"
#include "ExamWindows.h"
#include "Journal.h"
#include "JournalRecord.h"
#include "KeyedAnswers.h"
#include "PartOnePage.h"
#include "PartTwoPage.h"
#include "Scoring.h"
#include "Unit1.h"
#include "WindowDriver.h"

#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

using namespace journal;

namespace {

// Time stands still unless a test moves it, so elapsed times can be compared to the millisecond.
// It starts well above zero, so a correct result has to come from the difference between two
// readings.
class SteppedClock final : public logic::MonotonicClock {
public:
    std::int64_t nowMs() const override { return now; }
    std::int64_t now = 1'000'000;
};

constexpr std::int64_t kMinute = 60000;

// The windows with the given [test] settings, and the journal where journalOn.
struct Exam {
    // Members are destroyed in reverse order: the windows first, then the journal they were
    // handed, then the folder and the clock. Keep this order, as the windows receive plain
    // pointers to both journal and clock. root must also stand before folder, which is built from
    // it.
    SteppedClock clock;
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("journal"));
    std::unique_ptr<Journal> classJournal;
    std::unique_ptr<ExamWindows> windows;

    explicit Exam(const TestSettings &settings, bool journalOn = false)
    {
        windows = std::make_unique<ExamWindows>();
        if (journalOn) {
            QDir().mkpath(folder);
            JournalSettings journal;
            journal.state = JournalSettings::State::On;
            journal.folder = folder;
            classJournal = std::make_unique<Journal>(journal, root.filePath(QStringLiteral("spool")), 50);
            // The journal and the settings are both handed over before start(), the same order the
            // journal_attempt program uses.
            windows->useJournal(classJournal.get());
        }
        windows->useTestSettings(settings, &clock);
        windows->start();
    }

    // Moves the clock and has the windows look at it at once, so a new countdown text or the end
    // of the attempt is in place when this returns. step(0) only makes them look again.
    void step(std::int64_t ms)
    {
        clock.now += ms;
        windows->checkTime();
    }

    // Gives an empty record unless the folder holds exactly one. Tests wait for a non-empty id, so
    // a second record for the same attempt makes that wait fail just as a missing one does. The
    // pattern leaves out the spool's "*.geojournal.open" files.
    JournalRecord onlyRecord() const
    {
        QList<JournalRecord> all;
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*.geojournal")}, QDir::Files)) {
            QFile file(QDir(folder).filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all << readRecord(file.readAll()).record;
        }
        return all.size() == 1 ? all.first() : JournalRecord{};
    }
};

TestSettings limit(int minutes)
{
    TestSettings settings;
    settings.minutes = minutes;
    return settings;
}

// Without minutes there is no time limit: recording absences and limiting the time are separate
// conditions.
TestSettings leaving(std::optional<int> minutes = std::nullopt)
{
    TestSettings settings;
    settings.minutes = minutes;
    settings.recordLeaving = true;
    return settings;
}

// A label that is missing or not visible gives an empty string. That includes every label of the
// start window while a test page has taken its place.
QString startLabel(const QString &name)
{
    auto *label = driver::control<QLabel>(keyed::kStartForm, name);
    return label && label->isVisible() ? label->text() : QString();
}

// Null means the page has no countdown at all, which is how the tests check that no limit is in
// force.
Countdown *countdownOf(int form)
{
    return driver::form(form)->findChild<Countdown *>();
}

// The tests that run with the journal on sign in before the attempt; those without it begin with
// no name.
void signIn()
{
    driver::typeInto(driver::control(keyed::kStartForm, QStringLiteral("Edit1")), QStringLiteral("Зайцева Ольга"));
    driver::typeInto(driver::control(keyed::kStartForm, QStringLiteral("Edit2")), QStringLiteral("10Б"));
}

void beginAttempt(int variant)
{
    driver::chooseVariant(variant);
    driver::pressButton(keyed::kStartForm);
    // A failing QCOMPARE returns from this helper only. The test is marked as failed, but the
    // calling function carries on with its next line.
    QCOMPARE(driver::visibleForms(), QList<int>{keyed::partOneForm(variant)});
}

void answerPartOne(int variant, int right)
{
    const logic::PartOneAnswers answers = keyed::partOne(variant, right);
    // The driver counts questions and options from 1, the key from 0, hence both additions. With
    // right = 9, questions 1 to 9 get their key and 10 to 15 stay untouched.
    for (int q = 0; q < right; ++q)
        driver::chooseOption(variant, q + 1, answers.chosen[std::size_t(q)] + 1);
}

// The capitals of the first `capitals` rows and the first `written` items at the key.
void answerPartTwo(int variant, int capitals, int written)
{
    for (int row = 0; row < capitals; ++row)
        driver::chooseCapital(variant, row + 1, keyed::capital(variant, row));
    for (int item = 0; item < written; ++item)
        driver::typeInto(driver::answerField(variant, item), keyed::writtenForm(variant, item, 0));
}

} // namespace

class TestExamConditions : public QObject {
    Q_OBJECT

private slots:
    void init() { driver::quietPlatformNotes(); }
    void withoutSettingsNothingShows();
    void countdownAboveTheAnswers();
    void timeRanOut_data();
    void timeRanOut();
    void timeRanOutWhileAsked();
    void nextAttemptHasTheWholeTime();
    void problemToldWithoutJournal();
    void leavingRecorded();
    void leavingKeptWhileUnderWay();
    void ownBoxesAreNoLeaving();
};

void TestExamConditions::withoutSettingsNothingShows()
{
    Exam exam(TestSettings{}, true);
    for (int form = 1; form <= keyed::kFormCount; ++form)
        QVERIFY(!countdownOf(form));
    for (const char *name : {"Label8", "Label9"})
        QVERIFY2(!driver::control(keyed::kStartForm, QString::fromLatin1(name)), name);
    QVERIFY(driver::control(keyed::kStartForm, QStringLiteral("Button1"))->accessibleDescription().isEmpty());
    signIn();
    beginAttempt(1);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive); // as if another program took the focus
    // An hour and a half passes with no limit set, and the attempt must still be on part one.
    exam.step(90 * kMinute);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(driver::visibleForms(), QList<int>{keyed::partOneForm(1)});
    driver::pressButton(keyed::partOneForm(1));
    driver::pressButton(keyed::partTwoForm(1));
    QTRY_VERIFY_WITH_TIMEOUT(!exam.onlyRecord().id.isEmpty(), 5000);
    const JournalRecord record = exam.onlyRecord();
    // The fields are unset rather than zero, so a reader of the record can tell "not asked for"
    // from "none".
    QVERIFY(!record.timeLimitMinutes && !record.elapsedMs && !record.timeRanOut && !record.absences);
}

// The time left stands in a strip of its own above each page's answers: no
// answer field, capital box or question lies under it, however it scrolls.
void TestExamConditions::countdownAboveTheAnswers()
{
    Exam exam(limit(40));
    // The expected opening is exactly 25 characters long, so whatever the label says after it is
    // not compared.
    QCOMPARE(startLabel(QStringLiteral("Label8")).left(25), QStringLiteral("Время работы — 40 минут. "));
    QVERIFY(driver::control(keyed::kStartForm, QStringLiteral("Button1"))->accessibleDescription().startsWith(
        QStringLiteral("Время работы — 40 минут.")));
    beginAttempt(2);
    Countdown *one = countdownOf(keyed::partOneForm(2));
    QVERIFY(one && one->isVisible());
    QCOMPARE(one->text(), QStringLiteral("Осталось 40:00"));
    QCOMPARE(one->accessibleName(), QStringLiteral("Осталось времени: 40 минут"));
    QVERIFY(one->font().pixelSize() >= 24);
    auto *page = static_cast<ExamPage *>(driver::form(keyed::partOneForm(2)));
    const QRect strip(one->mapTo(page, QPoint()), one->size());
    // Both rectangles are in the page's coordinates. The viewport clips whatever scrolls inside
    // it, so keeping the strip clear of the viewport keeps it clear of the answers at any scroll
    // position.
    const QRect view(page->scrollArea()->viewport()->mapTo(page, QPoint()), page->scrollArea()->viewport()->size());
    QVERIFY2(!strip.intersects(view), qPrintable(QStringLiteral("%1 %2").arg(strip.bottom()).arg(view.top())));
    // A limit of several hours needs a longer text than "40:00", and the strip must have room for
    // that as well.
    QVERIFY(one->fontMetrics().horizontalAdvance(QStringLiteral("Осталось 10:00:00")) < strip.width());

    // 2400 s less 90.4 s leaves 2309.6 s, shown as 2310 s or 38:30. The accessible name counts
    // whole minutes downwards, so it says 38.
    exam.step(90 * 1000 + 400);
    QCOMPARE(one->text(), QStringLiteral("Осталось 38:30")); // whole seconds, rounded up
    QCOMPARE(one->accessibleName(), QStringLiteral("Осталось времени: 38 минут"));
    driver::pressButton(keyed::partOneForm(2));
    Countdown *two = countdownOf(keyed::partTwoForm(2));
    // No time passes; the check brings part two's countdown up to date before it is read. It shows
    // the same 38:30, as both parts share one limit.
    exam.step(0);
    QCOMPARE(two->text(), QStringLiteral("Осталось 38:30"));
    // 2309.6 s less 2280 s leaves 29.6 s, rounded up to 0:30. That holds no whole minute, so the
    // spoken text changes its wording.
    exam.step(38 * kMinute);
    QCOMPARE(two->text(), QStringLiteral("Осталось 0:30"));
    QCOMPARE(two->accessibleName(), QStringLiteral("Осталось времени: меньше минуты"));
}

// At zero the attempt ends with what was answered, scored exactly as the
// buttons would have scored it: on part one, part one as given and an empty
// part two.
void TestExamConditions::timeRanOut_data()
{
    QTest::addColumn<bool>("onPartTwo");
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("partOneRight");
    QTest::addColumn<int>("capitals");
    QTest::addColumn<int>("written");
    QTest::addRow("on part one") << false << 1 << 9 << 0 << 0;
    QTest::addRow("on part one, nothing answered") << false << 3 << 0 << 0 << 0;
    QTest::addRow("on part two") << true << 2 << 13 << 3 << 6;
}

void TestExamConditions::timeRanOut()
{
    QFETCH(bool, onPartTwo);
    QFETCH(int, variant);
    QFETCH(int, partOneRight);
    QFETCH(int, capitals);
    QFETCH(int, written);
    Exam exam(limit(45), true);
    signIn();
    beginAttempt(variant);
    answerPartOne(variant, partOneRight);
    // Stays empty in the rows that end on part one, so the expected total counts nothing for part
    // two.
    logic::PartTwoAnswers two;
    if (onPartTwo) {
        driver::pressButton(keyed::partOneForm(variant));
        answerPartTwo(variant, capitals, written);
        // The answers are read now because the pages are emptied when the attempt ends.
        two = static_cast<PartTwoPage *>(driver::form(keyed::partTwoForm(variant)))->answers();
        // Row 4 lies beyond the three capitals this data row fills in, so opening its list does
        // not touch the answers just read.
        driver::capitalBox(variant, 4)->showPopup(); // a capital list open at zero
        QVERIFY(QApplication::activePopupWidget());
    }
    const content::VariantContent &content = content::ItemBank::variant(variant);
    const int total = logic::ScorePartOne(content, keyed::partOne(variant, partOneRight))
        + logic::ScorePartTwo(content, two);
    const logic::ResultText expected = logic::ResultTexts(total);

    // The limit is tested to the millisecond: with 1 ms left the attempt is still on, and at
    // exactly 45 minutes it is over.
    exam.step(45 * kMinute - 1);
    QVERIFY(driver::visibleForms() != QList<int>{keyed::kStartForm});
    exam.step(1);
    QCOMPARE(driver::visibleForms(), QList<int>{keyed::kStartForm});
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(startLabel(QStringLiteral("Label5")), QString::fromStdString(expected.grade));
    QCOMPARE(startLabel(QStringLiteral("Label4")), QString::fromStdString(expected.points));
    QCOMPARE(startLabel(QStringLiteral("Label9")), QStringLiteral("Время вышло"));
    auto *grade = driver::control<QLabel>(keyed::kStartForm, QStringLiteral("Label5"));
    auto *ranOut = driver::control<QLabel>(keyed::kStartForm, QStringLiteral("Label9"));
    // The notice is also part of the grade's accessible name, so a screen reader that reads the
    // grade tells it too.
    QVERIFY(grade->accessibleName().endsWith(QStringLiteral(". Время вышло")));
    QVERIFY(ranOut->x() > driver::control(keyed::kStartForm, QStringLiteral("Label4"))->geometry().right());
    // Both pages are empty for the next student.
    QVERIFY(static_cast<PartOnePage *>(driver::form(keyed::partOneForm(variant)))->answers().chosen
            == logic::PartOneAnswers().chosen);

    QTRY_VERIFY_WITH_TIMEOUT(!exam.onlyRecord().id.isEmpty(), 5000);
    const JournalRecord record = exam.onlyRecord();
    QVERIFY(record.timeRanOut);
    QCOMPARE(record.ending, JournalRecord::Ending::Finished);
    QCOMPARE(record.timeLimitMinutes, std::optional<int>(45));
    // Only step() moves the clock, so the time used is exactly the limit: 45 * 60000 = 2700000 ms.
    QCOMPARE(record.elapsedMs, std::optional<qint64>(45 * kMinute));
    QCOMPARE(record.total, std::optional<int>(total));
    // Every answer given was the key's, so the points equal the number answered, 9 in the first
    // row.
    QCOMPARE(record.partOnePoints, std::optional<int>(partOneRight));
    QCOMPARE(record.partTwo.size(), kItemsPerPart); // handed in, empty where not reached
    QVERIFY(!record.absences); // leaving is not recorded unless asked for
}

// The close question open at zero is closed: the time limit answers it.
void TestExamConditions::timeRanOutWhileAsked()
{
    Exam exam(limit(20));
    beginAttempt(1);
    answerPartOne(1, 15);
    QWidget *page = driver::form(keyed::partOneForm(1));
    bool asked = false;
    bool leftOpen = false;
    // close() does not return while its question is open, so this has to be queued beforehand. It
    // then runs inside the question's own event loop.
    QTimer::singleShot(0, page, [&] {
        asked = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr;
        exam.step(20 * kMinute);
        // A way out for a failing run: if the question is still open one turn later, it is noted
        // and closed. Otherwise close() would never return and the test would hang instead of
        // failing.
        QTimer::singleShot(0, page, [&leftOpen] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                leftOpen = true;
                box->close();
            }
        });
    });
    page->close();
    QVERIFY(asked);
    QVERIFY(!leftOpen);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(driver::visibleForms(), QList<int>{keyed::kStartForm});
    QCOMPARE(driver::resultLine(), QStringLiteral("Ваша оценка 2 (15 баллов)"));
}

void TestExamConditions::nextAttemptHasTheWholeTime()
{
    Exam exam(limit(30));
    beginAttempt(3);
    exam.step(30 * kMinute);
    QCOMPARE(startLabel(QStringLiteral("Label9")), QStringLiteral("Время вышло"));
    exam.step(10 * kMinute); // at the start window the clock does not run
    // The same variant again, so the same page has to start from the full 30 minutes, with nothing
    // carried over from the attempt that ran out.
    beginAttempt(3);
    QCOMPARE(startLabel(QStringLiteral("Label9")), QString());
    QCOMPARE(countdownOf(keyed::partOneForm(3))->text(), QStringLiteral("Осталось 30:00"));
    driver::pressButton(keyed::partOneForm(3));
    // Handing in part one took no time on this clock, so one minute on part two leaves 29:00 of
    // the common 30.
    exam.step(kMinute);
    QCOMPARE(countdownOf(keyed::partTwoForm(3))->text(), QStringLiteral("Осталось 29:00"));
    driver::pressButton(keyed::partTwoForm(3));
    // The start window is on screen again here, so an empty result means the notice itself is
    // gone, not just that its window is hidden.
    QCOMPARE(startLabel(QStringLiteral("Label9")), QString()); // handed in in time
    QVERIFY(!driver::control<QLabel>(keyed::kStartForm, QStringLiteral("Label5"))->accessibleName().contains(
        QStringLiteral("Время вышло")));
}

void TestExamConditions::problemToldWithoutJournal()
{
    TestSettings settings;
    // A settings problem comes without minutes, so the message is shown while the attempt runs
    // untimed, with neither Label8 nor a countdown.
    settings.problem = QStringLiteral("Время работы: в файле настроек строка minutes= неверна");
    Exam exam(settings);
    QCOMPARE(startLabel(QStringLiteral("Label7")), settings.problem);
    QVERIFY(!driver::control(keyed::kStartForm, QStringLiteral("Label8")));
    beginAttempt(1);
    QVERIFY(!countdownOf(keyed::partOneForm(1)));
}

// Each time another program takes the focus during an attempt, the record
// keeps when and for how long; at the start window nothing is kept.
void TestExamConditions::leavingRecorded()
{
    Exam exam(leaving(40), true);
    // With a limit set, the label begins with the time and the sentence about leaving follows on a
    // new line, hence endsWith.
    QVERIFY(startLabel(QStringLiteral("Label8")).endsWith(
        QStringLiteral("\nУчитель увидит, если вы переключитесь на другую программу")));
    emit qApp->applicationStateChanged(Qt::ApplicationInactive); // before the attempt: not kept
    exam.step(kMinute);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    signIn();
    const QDateTime before = QDateTime::currentDateTime();
    beginAttempt(2);
    exam.step(3 * kMinute);
    // The signal is emitted by hand in place of a real change of focus, so the length of an
    // absence depends only on the steps in between.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    exam.step(25 * 1000);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    driver::pressButton(keyed::partOneForm(2));
    exam.step(kMinute);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    exam.step(4 * 1000);
    // Going from inactive to hidden continues the same absence: 4 s and 2 s become one entry of 6
    // s, not two entries.
    emit qApp->applicationStateChanged(Qt::ApplicationHidden); // still away
    exam.step(2 * 1000);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    exam.step(kMinute);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive); // away when "Готово" is pressed
    exam.step(7 * 1000);
    // Handing in ends the absence still open, at 7 s. The return signalled afterwards comes too
    // late to add to it.
    driver::pressButton(keyed::partTwoForm(2));
    emit qApp->applicationStateChanged(Qt::ApplicationActive);

    QTRY_VERIFY_WITH_TIMEOUT(!exam.onlyRecord().id.isEmpty(), 5000);
    const JournalRecord record = exam.onlyRecord();
    QVERIFY(record.absences);
    // One absence on part one and two on part two, all in one list; the minute away before the
    // attempt is not among them.
    QCOMPARE(record.absences->size(), 3);
    QCOMPARE(record.absences->at(0).durationMs, 25000);
    QCOMPARE(record.absences->at(1).durationMs, 6000);
    QCOMPARE(record.absences->at(2).durationMs, 7000);
    // When: the attempt's start plus the attempt's own clock.
    const qint64 after = record.started.msecsTo(record.absences->at(0).left);
    // The moment of leaving follows the stepped clock. By the computer's own time only an instant
    // has passed since the start.
    QCOMPARE(after, 3 * kMinute);
    QVERIFY(record.started >= before.addSecs(-1));
    // Time away counts as time used: 180 + 25 + 120 + 6 + 7 = 338 seconds.
    QCOMPARE(record.elapsedMs, std::optional<qint64>(3 * kMinute + 25000 + 2 * kMinute + 6000 + 7000));
}

// The record of an attempt under way (what a killed program leaves) holds the
// time used and the absences so far, beside the answers given.
void TestExamConditions::leavingKeptWhileUnderWay()
{
    Exam exam(leaving(40), true);
    signIn();
    beginAttempt(2);
    exam.step(kMinute);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    exam.step(20 * 1000);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    exam.step(10 * 1000);
    // The answer comes last, after the return, so the record waited for below can hold both the
    // finished absence and the full 90 seconds.
    answerPartOne(2, 1);
    const QDir spool(exam.root.filePath(QStringLiteral("spool")));
    // Reads the spool afresh at each call, since the journal writes it while the test waits. No
    // open record, more than one, or a file that cannot be opened gives an empty record, and the
    // wait goes on.
    const auto underWay = [&] {
        const QStringList open = spool.entryList({QStringLiteral("*.geojournal.open")}, QDir::Files);
        if (open.size() != 1)
            return JournalRecord{};
        QFile file(spool.filePath(open.first()));
        return file.open(QIODevice::ReadOnly) ? readRecord(file.readAll()).record : JournalRecord{};
    };
    QTRY_VERIFY_WITH_TIMEOUT(underWay().absences && !underWay().absences->isEmpty(), 5000);
    const JournalRecord record = underWay();
    QCOMPARE(record.absences->size(), 1);
    QCOMPARE(record.absences->first().durationMs, 20000);
    // 60 s before leaving, 20 s away and 10 s after the return make 90000 ms.
    QCOMPARE(record.elapsedMs, std::optional<qint64>(kMinute + 30 * 1000));
    QCOMPARE(record.timeLimitMinutes, std::optional<int>(40));
    QVERIFY(!record.partOne.isEmpty());
}

// The close question (answered "Нет") and a capital list are the program's
// own windows: the focus never leaves the program for them.
void TestExamConditions::ownBoxesAreNoLeaving()
{
    Exam exam(leaving(), true);
    // Without a limit the sentence about leaving stands alone, so here the whole label is
    // compared.
    QCOMPARE(startLabel(QStringLiteral("Label8")), QStringLiteral("Учитель увидит, если вы переключитесь на другую программу"));
    signIn();
    beginAttempt(1);
    QList<Qt::ApplicationState> states;
    // Unlike the other tests, this one emits no state change itself. It collects those that the
    // program's own boxes cause.
    const QMetaObject::Connection watch = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                                                  [&states](Qt::ApplicationState state) { states << state; });
    // "Нет" keeps the attempt going, so the buttons pressed next still belong to it.
    const driver::CloseQuestion question = driver::closeAndAnswer(driver::form(keyed::partOneForm(1)), QStringLiteral("Нет"));
    QVERIFY(question.asked && question.answered);
    driver::pressButton(keyed::partOneForm(1));
    driver::chooseCapital(1, 2, keyed::capital(1, 1));
    driver::pressButton(keyed::partTwoForm(1));
    disconnect(watch);
    QVERIFY2(!states.contains(Qt::ApplicationInactive), "the program's own boxes took the focus from it");
    QTRY_VERIFY_WITH_TIMEOUT(!exam.onlyRecord().id.isEmpty(), 5000);
    const JournalRecord record = exam.onlyRecord();
    QVERIFY(record.absences);
    // Set but empty: leaving was watched for and did not happen. Where it is not watched, the
    // field is unset.
    QCOMPARE(record.absences->size(), 0);
    QVERIFY(!record.timeLimitMinutes);
}

// The tests open real windows, so they need the full application object that QTEST_MAIN creates,
// not the guiless one.
QTEST_MAIN(TestExamConditions)
#include "tst_examconditions.moc"
