// The attempt's own clock: the time left, the three warnings, a continued
// attempt, and the log of the times the student left the test.
#include "ExamClock.h"

#include <QtTest>

using namespace logic;

namespace {

class SteppedClock final : public MonotonicClock {
public:
    std::int64_t nowMs() const override { return now; }
    std::int64_t now = 5'000'000; // any start: the limit counts from start()
};

constexpr std::int64_t kMinute = 60000;

} // namespace

class TestExamClock : public QObject {
    Q_OBJECT

private slots:
    void timeLeft();
    void warnings_data();
    void warnings();
    void continuedAttempt();
    void steadyClockGoesForward();
    void absences();
};

void TestExamClock::timeLeft()
{
    SteppedClock clock;
    TimeLimit limit(40, clock);
    QVERIFY(!limit.running());
    limit.start();
    QCOMPARE(limit.leftMs(), 40 * kMinute);
    QCOMPARE(limit.msToNextSecond(), 1000);
    clock.now += 1500;
    QCOMPARE(limit.leftMs(), 40 * kMinute - 1500);
    QCOMPARE(limit.msToNextSecond(), 500);
    QVERIFY(!limit.expired());
    clock.now += 40 * kMinute; // long past the end: never below zero
    QCOMPARE(limit.leftMs(), 0);
    QVERIFY(limit.expired());
    QCOMPARE(limit.elapsedMs(), 40 * kMinute);
    limit.stop();
    QVERIFY(!limit.expired());
    clock.now += kMinute;
    QCOMPARE(limit.elapsedMs(), 40 * kMinute);

    // The next attempt has the whole limit again.
    limit.start();
    QCOMPARE(limit.leftMs(), 40 * kMinute);
}

// steps: minutes elapsed at each look; warnings: what each look gave.
void TestExamClock::warnings_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QList<double>>("steps");
    QTest::addColumn<QList<int>>("warnings");

    QTest::addRow("each once, in order")
        << 40 << QList<double>{1, 29.99, 30, 30.5, 35, 36, 39, 39.5, 40} << QList<int>{0, 0, 10, 0, 5, 0, 1, 0, 0};
    QTest::addRow("a limit of ten: no warning at the start")
        << 10 << QList<double>{0, 0.01, 5, 9} << QList<int>{0, 0, 5, 1};
    QTest::addRow("a limit of one minute: none at all") << 1 << QList<double>{0, 0.5, 1} << QList<int>{0, 0, 0};
    QTest::addRow("asleep past two: only the last")
        << 40 << QList<double>{20, 39.5, 39.9} << QList<int>{0, 1, 0};
    QTest::addRow("a limit of seven") << 7 << QList<double>{1, 2, 6, 7} << QList<int>{0, 5, 1, 0};
}

void TestExamClock::warnings()
{
    QFETCH(int, minutes);
    QFETCH(QList<double>, steps);
    QFETCH(QList<int>, warnings);
    SteppedClock clock;
    const std::int64_t start = clock.now;
    TimeLimit limit(minutes, clock);
    limit.start();
    QCOMPARE(limit.takeWarning(), 0);
    QList<int> given;
    for (double step : steps) {
        clock.now = start + std::int64_t(step * double(kMinute));
        given << limit.takeWarning();
    }
    QCOMPARE(given, warnings);
}

// An attempt whose record says it has used 33 minutes of 40 has 7 left, and
// its ten-minute warning is behind it.
void TestExamClock::continuedAttempt()
{
    SteppedClock clock;
    TimeLimit limit(40, clock);
    limit.start(33 * kMinute);
    QCOMPARE(limit.leftMs(), 7 * kMinute);
    QCOMPARE(limit.takeWarning(), 0);
    clock.now += 2 * kMinute;
    QCOMPARE(limit.takeWarning(), 5);
    clock.now += 4 * kMinute;
    QCOMPARE(limit.takeWarning(), 1);
    QCOMPARE(limit.elapsedMs(), 39 * kMinute);

    limit.start(90 * kMinute); // more than the limit: none left
    QVERIFY(limit.expired());
    limit.start(-5); // less than nothing: all of it
    QCOMPARE(limit.leftMs(), 40 * kMinute);
}

void TestExamClock::steadyClockGoesForward()
{
    const SteadyClock clock;
    std::int64_t last = clock.nowMs();
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t now = clock.nowMs();
        QVERIFY(now >= last);
        last = now;
    }
}

void TestExamClock::absences()
{
    SteppedClock clock;
    AbsenceLog log(clock);
    log.start();
    clock.now += 1000;
    log.back(); // back without having left: nothing
    QVERIFY(log.absences().empty());
    log.left();
    clock.now += 2500;
    log.left(); // still away: the same absence
    clock.now += 500;
    log.back();
    clock.now += 60000;
    log.left(); // a moment without the focus: no visit to another program
    clock.now += AbsenceLog::kShortestMs - 1;
    log.back();
    clock.now += 1;
    log.left();
    clock.now += 7000;
    QVERIFY(log.away());
    log.stop(); // the attempt ends while away: the absence closes with it
    QVERIFY(!log.away());
    QCOMPARE(int(log.absences().size()), 2);
    QCOMPARE(log.absences()[0].leftAtMs, 1000);
    QCOMPARE(log.absences()[0].durationMs, 3000);
    QCOMPARE(log.absences()[1].leftAtMs, 64000 + AbsenceLog::kShortestMs);
    QCOMPARE(log.absences()[1].durationMs, 7000);
    QCOMPARE(log.totalMs(), 10000);

    log.start(); // the next attempt starts with an empty log
    QVERIFY(log.absences().empty());
    QCOMPARE(log.totalMs(), 0);
}

QTEST_APPLESS_MAIN(TestExamClock)
#include "tst_examclock.moc"
