// Pictures of the exam conditions for the README, on a screen of 1024 × 768
// (run under xvfb-run -s "-screen 0 1024x768x24" and a window manager): the
// start window with a time limit and leaving recorded, both pages with their
// countdown, the result ended by the time limit, and «Журнал класса» with its
// column of leaving (the window alone: it is wider than that screen).
//   geo-conditions-screenshots FOLDER
#include "DurableFile.h"
#include "ExamWindows.h"
#include "Journal.h"
#include "JournalRecord.h"
#include "Look.h"
#include "PartOnePage.h"
#include "PartTwoPage.h"
#include "SummaryWindow.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Time stands still until main() sets now, so the countdown can be photographed at chosen moments
// with no real waiting. ExamWindows gets only a pointer to it, so the clock has to live longer
// than the windows.
class SteppedClock final : public logic::MonotonicClock {
public:
    std::int64_t nowMs() const override { return now; }
    std::int64_t now = 0;
};

// The whole screen, or the window alone (a window wider than the screen).
void shoot(QWidget *window, const QString &path, bool wholeScreen = true)
{
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "%s was not shown\n", qPrintable(window->objectName()));
    // Exposure only says that the window has come up; the extra 300 ms let it paint before the
    // picture is taken.
    QTest::qWait(300);
    // grabWindow(0) copies the screen, window frames included. grab() renders the widget itself,
    // so parts beyond the screen's edge are in the picture too.
    if (!(wholeScreen ? window->screen()->grabWindow(0) : window->grab()).save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

void press(QWidget *window)
{
    // The window must own a button with this object name, as the pointer is used unchecked.
    // click() emits its signal before it returns, so the caller can go straight on to the next
    // page.
    window->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    look::setUpApplication(application);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QDir().mkpath(out.path());
    // Deleted with all its content when main() ends. It is declared before the journal and the
    // summary, so they are gone before their folder is.
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("journal"));
    QDir().mkpath(folder);

    {
        journal::JournalSettings settings;
        settings.state = journal::JournalSettings::State::On;
        settings.folder = folder;
        journal::Journal classJournal(settings, root.filePath(QStringLiteral("spool")));
        // Objects die in reverse order: the windows go first, then the clock and the journal they
        // hold pointers to. Keep both declared above the windows.
        SteppedClock clock;
        ExamWindows windows;
        windows.useJournal(&classJournal);
        journal::TestSettings conditions;
        conditions.minutes = 40;
        conditions.recordLeaving = true;
        windows.useTestSettings(conditions, &clock);
        windows.start();
        TForm1 *start = windows.startWindow();
        start->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("Петров Иван"));
        start->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("10А"));
        // Variant 2 is chosen here, so the pages asked for below must be partOne(2) and
        // partTwo(2).
        start->findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->click();
        shoot(start, out.filePath(QStringLiteral("conditions-start-1024x768.png")));
        press(start);
        // The clock stood at 0 when the test began, so 745000 ms leave 27:35 of the 40 minutes.
        // Setting the clock changes nothing by itself; checkTime() makes the windows look at it.
        clock.now = 12 * 60000 + 25000;
        windows.checkTime();
        shoot(windows.partOne(2), out.filePath(QStringLiteral("conditions-part-one-1024x768.png")));
        press(windows.partOne(2));
        // 36:10 gone, 3:50 left.
        clock.now = 36 * 60000 + 10000;
        windows.checkTime();
        shoot(windows.partTwo(2), out.filePath(QStringLiteral("conditions-part-two-1024x768.png")));
        // Exactly the limit, 2400000 ms. Part two's button is not pressed: the time check alone
        // ends the attempt, and the start window then shows the result.
        clock.now = 40 * 60000;
        windows.checkTime();
        shoot(start, out.filePath(QStringLiteral("conditions-time-ran-out-1024x768.png")));
        QTest::qWait(500);
    }

    // A small class: two left the test, one of them twice.
    const QDateTime lesson(QDate(2026, 12, 21), QTime(9, 0), Qt::OffsetFromUTC, 3 * 3600);
    const QStringList names = {"Алексеев Артём", "Белова Ирина", "Васильев Глеб", "Григорьева Анна", "Дмитриев Олег"};
    for (int n = 0; n < names.size(); ++n) {
        journal::JournalRecord r;
        r.programVersion = QStringLiteral("1.0.0");
        r.id = journal::newRecordId();
        r.started = lesson.addSecs(60 * n);
        r.ended = r.started.addSecs(38 * 60);
        r.computer = QStringLiteral("LAB-%1").arg(n + 1, 2, 10, QLatin1Char('0'));
        r.name = names[n];
        r.className = QStringLiteral("9А");
        r.variant = n % 3 + 1;
        for (int i = 0; i < 15; ++i) {
            // Fifteen values of i + n in a row hold three multiples of 5, so each student has 12
            // right answers, which is the figure set in partOnePoints.
            r.partOne.append({i % 4 + 1, (i + n) % 5 != 0});
            r.partTwo.append({QStringLiteral("…"), (i + n) % 4 != 0});
        }
        r.partOnePoints = 12;
        r.partTwoPoints = 20;
        r.total = 32;
        r.grade = 3;
        r.timeLimitMinutes = 40;
        // The same 38 minutes as between started and ended, here in milliseconds; change the two
        // together.
        r.elapsedMs = 38 * 60000;
        // An empty list, which differs from no list: leaving was recorded and there was none. The
        // appends below also need the list to exist.
        r.absences.emplace();
        if (n == 1)
            r.absences->append({r.started.addSecs(600), 42000});
        if (n == 3) {
            r.absences->append({r.started.addSecs(300), 95000});
            r.absences->append({r.started.addSecs(1500), 20000});
        }
        // Written straight into the folder, with no Journal object in between. All five files are
        // there before the summary opens it.
        journal::writeDurably(folder, journal::recordFileName(r), journal::recordBytes(r), nullptr);
    }
    SummaryWindow summary;
    summary.openFolder(folder);
    summary.show();
    shoot(&summary, out.filePath(QStringLiteral("conditions-summary.png")), false);
    return 0;
}
