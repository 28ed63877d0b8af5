// The marks of each item and what the flow tells an observer of each attempt.
#include "AttemptFlow.h"
#include "ItemBank.h"
#include "KeyedAnswers.h"
#include "Scoring.h"

#include <QtTest>

using namespace logic;

namespace {

// Logs one grade for each setResultTexts call and ignores the window requests, so the size of the
// log tells how many results have been posted so far.
class SilentView : public FlowView {
public:
    QStringList log;

private:
    void showWindow(AttemptState) override {}
    void hideWindow(AttemptState) override {}
    void clearPage(AttemptState) override {}
    void setResultTexts(const ResultText &texts) override { log << QString::fromStdString(texts.grade); }
};

// Keeps what it is told, and what the view had been asked by then.
class Observer : public AttemptObserver {
public:
    // Keeps a reference, not a copy, because attemptEnded must read the view's log as it stands at
    // that moment; the view has to outlive the observer.
    explicit Observer(const SilentView &view) : m_view(view) {}

    QList<int> started;
    QList<AttemptOutcome> ended;
    QList<int> resultsPostedBeforeEnd;

private:
    void attemptStarted(int variant) override { started << variant; }
    void attemptEnded(const AttemptOutcome &outcome) override
    {
        // Stored by value: the tests look at the outcome after the flow's call has returned, when
        // the reference may no longer hold.
        ended << outcome;
        resultsPostedBeforeEnd << int(m_view.log.size());
    }
    const SilentView &m_view;
};

// N trues, then falses.
template<std::size_t Size>
QString pattern(const std::array<bool, Size> &marks)
{
    // One character for each mark, in array order: true, false, true gives "+-+". A failed
    // comparison then prints the whole row of marks.
    QString text;
    for (bool mark : marks)
        text += mark ? QLatin1Char('+') : QLatin1Char('-');
    return text;
}

// The expected counterpart of pattern: firstRight(3, 4) gives "+++-". right has to lie between 0
// and of for the text to be as long as the marks.
QString firstRight(int right, int of)
{
    return QString(right, QLatin1Char('+')) + QString(of - right, QLatin1Char('-'));
}

} // namespace

class TestAttemptOutcome : public QObject {
    Q_OBJECT

private slots:
    void marks_data();
    void marks();
    void finishedAttempt();
    void abandonedAttempts_data();
    void abandonedAttempts();
    void timeRanOut_data();
    void timeRanOut();
};

// Besides none and all, the rows mix the three counts unevenly, so that marks put in the wrong
// group show: v3_capitals_only expects all four capitals right and every written item wrong.
void TestAttemptOutcome::marks_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("partOneRight");
    QTest::addColumn<int>("capitalsRight");
    QTest::addColumn<int>("writtenRight");
    QTest::addRow("v1_blank") << 1 << 0 << 0 << 0;
    QTest::addRow("v1_all") << 1 << 15 << 4 << 11;
    QTest::addRow("v2_some") << 2 << 7 << 2 << 5;
    QTest::addRow("v3_capitals_only") << 3 << 1 << 4 << 0;
    QTest::addRow("v3_all_but_last") << 3 << 14 << 4 << 10;
}

// The marks agree with the points, item by item: the first N right, the rest wrong.
void TestAttemptOutcome::marks()
{
    QFETCH(int, variant);
    QFETCH(int, partOneRight);
    QFETCH(int, capitalsRight);
    QFETCH(int, writtenRight);
    const content::VariantContent &content = content::ItemBank::variant(variant);
    const PartOneAnswers one = keyed::partOne(variant, partOneRight);
    const PartTwoAnswers two = keyed::partTwo(variant, 0, capitalsRight, writtenRight);

    QCOMPARE(pattern(MarkPartOne(content, one)), firstRight(partOneRight, 15));
    const QString marksTwo = pattern(MarkPartTwo(content, two));
    // Part two has a single array of marks, with the 4 capitals first and the 11 written items
    // after them; mid(4) takes all the rest, so a wrong length fails too.
    QCOMPARE(marksTwo.left(4), firstRight(capitalsRight, 4));
    QCOMPARE(marksTwo.mid(4), firstRight(writtenRight, 11));
    // For v2_some this is 2 capitals at one point and 5 written items at two, 12 in all.
    QCOMPARE(ScorePartTwo(content, two), capitalsRight * kCapitalPoints + writtenRight * kWrittenItemPoints);
}

void TestAttemptOutcome::finishedAttempt()
{
    SilentView view;
    AttemptFlow flow(view);
    Observer observer(view);
    // Set before the first event, or the start of the attempt would go unreported.
    flow.setObserver(&observer);

    flow.ContinueFromStart(2);
    QCOMPARE(observer.started, QList<int>{2});
    flow.FinishPartOne(2, keyed::partOne(2, 12));
    QVERIFY(observer.ended.isEmpty());
    const PartTwoAnswers two = keyed::partTwo(2, 0, 3, 9);
    flow.FinishPartTwo(2, two);

    QCOMPARE(observer.ended.size(), 1);
    const AttemptOutcome &outcome = observer.ended.first();
    QCOMPARE(observer.resultsPostedBeforeEnd.first(), 0); // told before the result shows
    QCOMPARE(outcome.variant, 2);
    QCOMPARE(outcome.ending, AttemptOutcome::Ending::Finished);
    // Both parts must be present before the lines below read through them.
    QVERIFY(outcome.partOne && outcome.partTwo);
    QCOMPARE(outcome.partOne->chosen, keyed::partOne(2, 12).chosen);
    QCOMPARE(outcome.partTwo->written, two.written);
    QCOMPARE(pattern(outcome.partOneMarks), firstRight(12, 15));
    QCOMPARE(pattern(outcome.partTwoMarks), firstRight(3, 4) + firstRight(9, 11));
    QCOMPARE(outcome.partOnePoints, 12);
    // 3 capitals and 9 written items make 3 + 9 * 2 = 21; with 12 from part one the total is 33,
    // one short of a 4.
    QCOMPARE(outcome.partTwoPoints, 21);
    QCOMPARE(outcome.total, 33);
    QCOMPARE(outcome.grade, 3);

    // The next attempt starts afresh: nothing of the first is carried over.
    flow.ContinueFromStart(2);
    flow.AbandonAttempt(2);
    QCOMPARE(observer.ended.size(), 2);
    // Abandoned on part one, so neither part was handed in; answers still present here would be
    // those of the first attempt.
    QVERIFY(!observer.ended.last().partOne && !observer.ended.last().partTwo);
}

void TestAttemptOutcome::abandonedAttempts_data()
{
    QTest::addColumn<bool>("onPartTwo");
    QTest::addRow("on_part_one") << false;
    QTest::addRow("on_part_two") << true;
}

void TestAttemptOutcome::abandonedAttempts()
{
    QFETCH(bool, onPartTwo);
    SilentView view;
    AttemptFlow flow(view);
    Observer observer(view);
    flow.setObserver(&observer);

    flow.ContinueFromStart(3);
    if (onPartTwo)
        flow.FinishPartOne(3, keyed::partOne(3, 5));
    flow.AbandonAttempt(1); // not the attempt under way: nothing ends
    QVERIFY(observer.ended.isEmpty());
    flow.AbandonAttempt(3);

    QCOMPARE(observer.ended.size(), 1);
    const AttemptOutcome &outcome = observer.ended.first();
    QCOMPARE(outcome.variant, 3);
    QCOMPARE(outcome.ending, AttemptOutcome::Ending::Abandoned);
    // AbandonAttempt is given no answers, so the outcome holds part one only if it was finished
    // earlier, and then with its 5 points.
    QCOMPARE(bool(outcome.partOne), onPartTwo);
    QVERIFY(!outcome.partTwo);
    QCOMPARE(outcome.partOnePoints, onPartTwo ? 5 : 0);
    flow.AbandonAttempt(3); // at the start window already
    QCOMPARE(observer.ended.size(), 1);
}

// The time limit ends an attempt as the buttons would have: on part one,
// its answers handed in and then an empty part two; on part two, its answers.
void TestAttemptOutcome::timeRanOut_data()
{
    QTest::addColumn<bool>("onPartTwo");
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("partOneRight");
    QTest::addRow("on part one, 11 right") << false << 1 << 11;
    QTest::addRow("on part one, none right") << false << 3 << 0;
    QTest::addRow("on part two") << true << 2 << 7;
}

// Plays the same answers through two flows, one ended by the buttons and one by the time limit,
// and uses the first as the expected result for the second.
void TestAttemptOutcome::timeRanOut()
{
    QFETCH(bool, onPartTwo);
    QFETCH(int, variant);
    QFETCH(int, partOneRight);
    const PartOneAnswers one = keyed::partOne(variant, partOneRight);
    // When time runs out on part one, the student never saw part two, so the flow ended by buttons
    // hands in a blank one to match.
    const PartTwoAnswers two = onPartTwo ? keyed::partTwo(variant, 0, 2, 5) : PartTwoAnswers{};

    // Each flow has its own view and observer, so the two logs can be compared.
    SilentView buttonsView, timeView;
    AttemptFlow byButtons(buttonsView), byTime(timeView);
    Observer buttons(buttonsView), time(timeView);
    byButtons.setObserver(&buttons);
    byTime.setObserver(&time);
    // Pointers, because a list of the flows themselves would hold copies and the real ones would
    // never start.
    for (AttemptFlow *flow : {&byButtons, &byTime})
        flow->ContinueFromStart(variant);
    byButtons.FinishPartOne(variant, one);
    byButtons.FinishPartTwo(variant, two);
    if (onPartTwo) {
        byTime.FinishPartOne(variant, one);
        // The type of the answers tells which page the call is for. Answers for a page that is not
        // open must leave the attempt running, which the state check after it confirms.
        byTime.TimeRanOut(variant, one); // not on part one any more: nothing
        QCOMPARE(byTime.state(), AttemptState::partTwo(variant));
        byTime.TimeRanOut(variant, two);
    } else {
        byTime.TimeRanOut(variant, two); // not on part two yet: nothing
        QCOMPARE(byTime.state(), AttemptState::partOne(variant));
        byTime.TimeRanOut(variant, one);
    }

    QCOMPARE(byTime.state(), AttemptState::atStart());
    QCOMPARE(timeView.log, buttonsView.log); // the same result posted
    // Running out on part one passes through both parts in one call, yet the observer must hear of
    // a single end.
    QCOMPARE(time.ended.size(), 1);
    const AttemptOutcome &timed = time.ended.first();
    const AttemptOutcome &pressed = buttons.ended.first();
    QVERIFY(timed.timeRanOut);
    QVERIFY(!pressed.timeRanOut);
    // Running out of time counts as finished, not abandoned; the timeRanOut flag is what sets it
    // apart from a press of the button.
    QCOMPARE(timed.ending, AttemptOutcome::Ending::Finished);
    QVERIFY(timed.partOne && timed.partTwo);
    QCOMPARE(timed.partOne->chosen, one.chosen);
    QCOMPARE(timed.partTwo->written, two.written);
    QCOMPARE(pattern(timed.partOneMarks), pattern(pressed.partOneMarks));
    QCOMPARE(pattern(timed.partTwoMarks), pattern(pressed.partTwoMarks));
    // Part one gives one point for each right answer, so the count from the row is also the
    // expected score.
    QCOMPARE(timed.partOnePoints, partOneRight);
    QCOMPARE(timed.partTwoPoints, pressed.partTwoPoints);
    QCOMPARE(timed.total, pressed.total);
    QCOMPARE(timed.grade, pressed.grade);
    QCOMPARE(byTime.scores(variant).partOneScore, 0); // zeroed for the next attempt
}

// Runs without any Qt application object, so tests added here cannot rely on an event loop or on
// widgets.
QTEST_APPLESS_MAIN(TestAttemptOutcome)
#include "tst_attemptoutcome.moc"
