// The time limit runs on the attempt's own clock: moving the system clock an
// hours forward or two days back mid-attempt neither ends it nor gives time.
// Run by CTest under libfaketime (wallclock_moved), which moves the wall
// clock the moment this test writes FAKETIME_TIMESTAMP_FILE and leaves the
// monotonic clock alone.
#include "Countdown.h"
#include "ExamWindows.h"
#include "KeyedAnswers.h"
#include "WindowDriver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

void moveWallClock(const QByteArray &offset)
{
    QFile file(qEnvironmentVariable("FAKETIME_TIMESTAMP_FILE"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(offset + '\n');
}

// The countdown's "Осталось M:SS" in seconds.
int secondsShown(const Countdown *countdown)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("^Осталось (\\d+):(\\d\\d)$")).match(countdown->text());
    return match.hasMatch() ? match.captured(1).toInt() * 60 + match.captured(2).toInt() : -1;
}

} // namespace

class TestWallClock : public QObject {
    Q_OBJECT

private slots:
    void movedClockChangesNothing();
};

void TestWallClock::movedClockChangesNothing()
{
    QVERIFY2(!qEnvironmentVariable("FAKETIME_TIMESTAMP_FILE").isEmpty(), "run under libfaketime");
    driver::quietPlatformNotes();
    moveWallClock("+0");
    ExamWindows windows;
    journal::TestSettings settings;
    settings.minutes = 10;
    windows.useTestSettings(settings); // the program's own clock
    windows.start();
    driver::chooseVariant(3);
    driver::pressButton(keyed::kStartForm);
    QElapsedTimer real;
    real.start();
    const QDateTime wall = QDateTime::currentDateTime();
    auto *countdown = driver::form(keyed::partOneForm(3))->findChild<Countdown *>();
    QVERIFY(countdown);

    for (const QByteArray &offset : {QByteArray("+3h"), QByteArray("-2d"), QByteArray("+9m")}) {
        moveWallClock(offset);
        const qint64 moved = offset == "+3h" ? 3 * 3600 : offset == "-2d" ? -2 * 86400 : 9 * 60;
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(wall.secsTo(QDateTime::currentDateTime()) - moved) < 120, 10000);
        windows.checkTime();
        const int shown = secondsShown(countdown);
        const int used = int(real.elapsed() / 1000) + 1;
        QVERIFY2(shown <= 600 && shown >= 600 - used,
                 qPrintable(QStringLiteral("%1 after moving %2: %3").arg(countdown->text(), QString::fromLatin1(offset))
                                .arg(used)));
        QCOMPARE(driver::visibleForms(), QList<int>{keyed::partOneForm(3)});
    }
}

QTEST_MAIN(TestWallClock)
#include "tst_wallclock.moc"
