/*
 * Drives AttemptFlow through finished, abandoned and out-of-turn attempts, and checks what it asks
 * of its view and in what order. The requests reach RecordingView through the FlowView interface
 * and become lines of text, so no window is needed. Each test builds a Fixture, sends events and
 * takes the log; taking empties it, so a comparison covers only the requests made since the last
 * take. The answers come with a known number right, which lets the expected points be added up by
 * hand: one for a question or a capital, two for a written item.
 */
#include "AttemptFlow.h"
#include "KeyedAnswers.h"
#include "Scoring.h"

#include <QtTest>

using namespace logic;

namespace {

QString name(AttemptState window)
{
    switch (window.stage) {
    case AttemptState::Stage::AtStart:
        return "start";
    case AttemptState::Stage::PartOne:
        return QString("one%1").arg(window.variant);
    case AttemptState::Stage::PartTwo:
        return QString("two%1").arg(window.variant);
    }
    // Reached only with a stage outside the three cases above; the name is then empty and matches
    // no expected line.
    return {};
}

// Writes down every request as a short line: "show one2", "hide start",
// "clear two2", "result Ваша оценка 5 (41 баллов)".
class RecordingView : public FlowView {
public:
    QStringList take()
    {
        // Copied before the clear, so the caller keeps the lines while the log starts again from
        // empty.
        QStringList taken = log;
        log.clear();
        return taken;
    }

private:
    void showWindow(AttemptState window) override { log << "show " + name(window); }
    void hideWindow(AttemptState window) override { log << "hide " + name(window); }
    void clearPage(AttemptState page) override { log << "clear " + name(page); }
    void setResultTexts(const ResultText &texts) override
    {
        // The space between the texts is added even when both are empty, so a cleared result reads
        // "result" followed by two spaces.
        log << "result " + QString::fromStdString(texts.grade) + " " + QString::fromStdString(texts.points);
    }

    QStringList log;
};

PartOneAnswers keyedPartOne(int variant, int right = 15)
{
    return keyed::partOne(variant, right);
}

// The defaults give a full part two: 4 capitals at one point and 11 written items at two make 26,
// or 41 with a full part one.
PartTwoAnswers keyedPartTwo(int variant, int capitals = 4, int written = 11)
{
    return keyed::partTwo(variant, 0, capitals, written);
}

struct Fixture {
    // Must stay declared before flow: members are built in this order, and flow is given a
    // reference to view.
    RecordingView view;
    AttemptFlow flow{view};
};

} // namespace

class TestAttemptFlow : public QObject {
    Q_OBJECT

private slots:
    void roadOfOneAttempt();
    void continueWithoutVariant();
    void postedResults_data();
    void postedResults();
    void twoAttemptsInARow();
    void abandonedAttemptThenAFullOne_data();
    void abandonedAttemptThenAFullOne();
    void eventsOutOfTurnChangeNothing();
};

void TestAttemptFlow::roadOfOneAttempt()
{
    Fixture f;
    QCOMPARE(f.flow.state().stage, AttemptState::Stage::AtStart);

    f.flow.ContinueFromStart(2);
    QCOMPARE(f.view.take(), QStringList({"show one2", "hide start"}));
    // The outer parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    QVERIFY((f.flow.state() == AttemptState{AttemptState::Stage::PartOne, 2}));

    f.flow.FinishPartOne(2, keyedPartOne(2));
    // The next window is shown before the old one is hidden, so there is no moment without a
    // window.
    QCOMPARE(f.view.take(), QStringList({"clear one2", "show two2", "hide one2"}));
    QVERIFY((f.flow.state() == AttemptState{AttemptState::Stage::PartTwo, 2}));
    QCOMPARE(f.flow.scores(2).partOneScore, 15);

    f.flow.FinishPartTwo(2, keyedPartTwo(2));
    QCOMPARE(f.view.take(), QStringList({"result Ваша оценка 5 (41 баллов)", "clear two2",
                                         "show start", "hide two2"}));
    QCOMPARE(f.flow.state().stage, AttemptState::Stage::AtStart);
    // The scores are back to zero as soon as the attempt ends; the points live on only in the
    // posted text.
    QCOMPARE(f.flow.scores(2).partOneScore, 0);
    QCOMPARE(f.flow.scores(2).total, 0);
}

void TestAttemptFlow::continueWithoutVariant()
{
    Fixture f;
    f.flow.ContinueFromStart(std::nullopt);
    QVERIFY(f.view.take().isEmpty());
    QCOMPARE(f.flow.state().stage, AttemptState::Stage::AtStart);
}

// Qt Test runs this first, then calls postedResults once for each row. The "lowest" rows sit on
// the grade limits: 15 + 4 + 5 * 2 = 29 for a 3, 14 + 4 + 8 * 2 = 34 for a 4, 15 + 4 + 10 * 2 = 39
// for a 5.
void TestAttemptFlow::postedResults_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("partOneRight"); // the first N questions answered at the key
    QTest::addColumn<int>("capitalsRight");
    QTest::addColumn<int>("writtenRight");
    QTest::addColumn<QString>("result");

    QTest::addRow("all blank") << 1 << 0 << 0 << 0 << "result Ваша оценка 2 (0 баллов)";
    QTest::addRow("part one right, part two blank") << 3 << 15 << 0 << 0
                                                    << "result Ваша оценка 2 (15 баллов)";
    QTest::addRow("part two alone") << 2 << 0 << 4 << 11 << "result Ваша оценка 2 (26 баллов)";
    QTest::addRow("lowest 3") << 1 << 15 << 4 << 5 << "result Ваша оценка 3 (29 баллов)";
    QTest::addRow("lowest 4") << 2 << 14 << 4 << 8 << "result Ваша оценка 4 (34 баллов)";
    QTest::addRow("lowest 5") << 3 << 15 << 4 << 10 << "result Ваша оценка 5 (39 баллов)";
    QTest::addRow("all right") << 3 << 15 << 4 << 11 << "result Ваша оценка 5 (41 баллов)";
}

void TestAttemptFlow::postedResults()
{
    QFETCH(int, variant);
    QFETCH(int, partOneRight);
    QFETCH(int, capitalsRight);
    QFETCH(int, writtenRight);
    QFETCH(QString, result);

    Fixture f;
    f.flow.ContinueFromStart(variant);
    f.flow.FinishPartOne(variant, keyedPartOne(variant, partOneRight));
    // Drops the five requests of the start and of part one, so that the result is the first line
    // of the next take.
    f.view.take();
    f.flow.FinishPartTwo(variant, keyedPartTwo(variant, capitalsRight, writtenRight));
    // With an empty log value(0) gives an empty string, so a missing result fails the comparison
    // instead of reading out of range.
    QCOMPARE(f.view.take().value(0), result);
}

void TestAttemptFlow::twoAttemptsInARow()
{
    Fixture f;
    f.flow.ContinueFromStart(1);
    f.flow.FinishPartOne(1, keyedPartOne(1));
    f.flow.FinishPartTwo(1, keyedPartTwo(1));
    // Index 5, as two requests from the start window and three from part one come before the
    // result.
    QCOMPARE(f.view.take().value(5), QString("result Ваша оценка 5 (41 баллов)"));

    // The second attempt starts from zero: its part one earns only its own points.
    f.flow.ContinueFromStart(1);
    QCOMPARE(f.flow.scores(1).partOneScore, 0);
    f.flow.FinishPartOne(1, keyedPartOne(1, 2));
    QCOMPARE(f.flow.scores(1).partOneScore, 2);
    // Until it posts, the first result is the last one set.
    QVERIFY(!f.view.take().join('|').contains("result"));
    f.flow.FinishPartTwo(1, PartTwoAnswers{});
    // Blank part two adds nothing to the 2 points of part one; points left from the first attempt
    // would raise this total.
    QCOMPARE(f.view.take().value(0), QString("result Ваша оценка 2 (2 баллов)"));
}

void TestAttemptFlow::abandonedAttemptThenAFullOne_data()
{
    QTest::addColumn<bool>("inPartTwo");
    QTest::addColumn<bool>("afterAPostedResult"); // an earlier attempt of another variant posted one
    QTest::addRow("abandoned in part one") << false << false;
    QTest::addRow("abandoned in part two") << true << false;
    QTest::addRow("abandoned after another student's result") << true << true;
}

void TestAttemptFlow::abandonedAttemptThenAFullOne()
{
    QFETCH(bool, inPartTwo);
    QFETCH(bool, afterAPostedResult);
    Fixture f;
    if (afterAPostedResult) {
        f.flow.ContinueFromStart(1);
        f.flow.FinishPartOne(1, keyedPartOne(1));
        f.flow.FinishPartTwo(1, keyedPartTwo(1));
    }
    f.flow.ContinueFromStart(3);
    // Only the page that was open gets hidden, while both pages are cleared whichever it was.
    QString page = "one3";
    if (inPartTwo) {
        f.flow.FinishPartOne(3, keyedPartOne(3));
        page = "two3";
    }
    f.view.take();

    f.flow.AbandonAttempt(3);
    // Both result texts go: the start window shows no result, not an earlier one.
    QCOMPARE(f.view.take(), QStringList({"clear one3", "clear two3", "result  ", "show start", "hide " + page}));
    QCOMPARE(f.flow.state().stage, AttemptState::Stage::AtStart);
    QCOMPARE(f.flow.scores(3).partOneScore, 0);

    // Nothing of the abandoned attempt carries over.
    f.flow.ContinueFromStart(3);
    f.flow.FinishPartOne(3, keyedPartOne(3, 5));
    f.view.take();
    f.flow.FinishPartTwo(3, keyedPartTwo(3));
    // 5 + 4 + 11 * 2 = 31. The part one abandoned before it had 15 right, so any of its points
    // kept would show here.
    QCOMPARE(f.view.take().value(0), QString("result Ваша оценка 3 (31 баллов)"));
}

// Tries events first with no attempt under way, then during part one of variant 1. An ignored
// event must leave the view, the state and the scores alone.
void TestAttemptFlow::eventsOutOfTurnChangeNothing()
{
    Fixture f;
    f.flow.FinishPartOne(1, keyedPartOne(1));
    f.flow.FinishPartTwo(1, keyedPartTwo(1));
    f.flow.AbandonAttempt(1);
    QVERIFY(f.view.take().isEmpty());

    f.flow.ContinueFromStart(1);
    f.view.take();
    f.flow.ContinueFromStart(2);          // start window is hidden
    f.flow.FinishPartOne(2, keyedPartOne(2)); // another variant's page
    f.flow.FinishPartTwo(1, keyedPartTwo(1)); // part two before part one
    f.flow.AbandonAttempt(2);
    QVERIFY(f.view.take().isEmpty());
    QVERIFY((f.flow.state() == AttemptState{AttemptState::Stage::PartOne, 1}));
    QCOMPARE(f.flow.scores(2).partOneScore, 0);
}

QTEST_GUILESS_MAIN(TestAttemptFlow)
#include "tst_attemptflow.moc"
