// Benchmarks of the windows, offscreen: creating all seven, one whole attempt
// through them, each switch from one window to the next, and scoring alone.
// A window switch is timed from the button's click to the end of the first
// paint pass over the window that comes up.

#include "FirstPaint.h"
#include "KeyedAnswers.h"
#include "Look.h"
#include "PartOnePage.h"
#include "PartTwoPage.h"
#include "RadioGroup.h"
#include "Scoring.h"
#include "ExamWindows.h"
#include "Journal.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

using logic::PartOneAnswers;
using logic::PartTwoAnswers;

namespace {

constexpr int kPaintTimeoutMs = 5000;
constexpr int kSwitchRounds = 30;

QPushButton *button(QWidget *window)
{
    return window->findChild<QPushButton *>(QStringLiteral("Button1"));
}

// Clicks and waits until the next window has been painted. Returns the
// nanoseconds that took, or -1 when it was never painted.
qint64 clickAndWaitForPaint(QAbstractButton *clicked, QWidget *next)
{
    FirstPaint watch(next);
    QElapsedTimer timer;
    timer.start();
    clicked->click();
    while (!watch.hasPainted() && timer.elapsed() < kPaintTimeoutMs)
        QCoreApplication::processEvents();
    return watch.hasPainted() ? timer.nsecsElapsed() : -1;
}

struct SwitchTimes {
    qint64 toPartOne = 0;
    qint64 toPartTwo = 0;
    qint64 toStart = 0;
};

// One attempt of the given variant from the start window back to it.
bool attempt(ExamWindows &windows, int variant, SwitchTimes &times)
{
    TForm1 *start = windows.startWindow();
    PartOnePage *one = windows.partOne(variant);
    PartTwoPage *two = windows.partTwo(variant);
    if (auto *name = start->findChild<QLineEdit *>(QStringLiteral("Edit1"))) {
        name->setText(QStringLiteral("Ученик"));
        start->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("9А"));
    }
    start->findChild<QRadioButton *>(QStringLiteral("RadioButton%1").arg(variant))->setChecked(true);
    times.toPartOne = clickAndWaitForPaint(button(start), one);
    one->findChild<RadioGroup *>(QStringLiteral("RadioGroup1"))->setItemIndex(0);
    times.toPartTwo = clickAndWaitForPaint(button(one), two);
    times.toStart = clickAndWaitForPaint(button(two), start);
    return times.toPartOne >= 0 && times.toPartTwo >= 0 && times.toStart >= 0;
}

void report(const char *name, std::vector<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const double toMs = 1e-6;
    // The 99th percentile: the switch that only 1 in 100 is slower than, rounded up.
    const std::size_t rank = std::max<std::size_t>((nanoseconds.size() * 99 + 99) / 100, 1);
    qInfo("%-28s median %.2f ms, 99th percentile %.2f ms, max %.2f ms over %d switches", name,
          double(nanoseconds[nanoseconds.size() / 2]) * toMs, double(nanoseconds[rank - 1]) * toMs,
          double(nanoseconds.back()) * toMs, int(nanoseconds.size()));
}

} // namespace

class BenchWindows : public QObject {
    Q_OBJECT

private slots:
    void createWindows();
    void wholeAttempt_data();
    void wholeAttempt();
    void windowSwitches_data();
    void windowSwitches();
    void scoring_data();
    void scoring();
};

void BenchWindows::createWindows()
{
    QBENCHMARK {
        ExamWindows windows;
    }
}

void BenchWindows::wholeAttempt_data()
{
    QTest::addColumn<int>("variant");
    for (int variant = 1; variant <= content::kVariantCount; ++variant)
        QTest::addRow("variant %d", variant) << variant;
}

void BenchWindows::wholeAttempt()
{
    QFETCH(int, variant);
    ExamWindows windows;
    windows.start();
    QVERIFY(QTest::qWaitForWindowExposed(windows.startWindow()));
    SwitchTimes times;
    QBENCHMARK {
        QVERIFY(attempt(windows, variant, times));
    }
}

// Every switch of many attempts, each timed on its own: the slowest one
// counts. The first attempt of each variant meets each window for the first
// time and is reported apart.
void BenchWindows::windowSwitches_data()
{
    QTest::addColumn<bool>("withJournal");
    QTest::addRow("as shipped") << false;
    // Each attempt's record written to the local disk (flushed) before its result shows.
    QTest::addRow("class journal on") << true;
}

void BenchWindows::windowSwitches()
{
    QFETCH(bool, withJournal);
    QTemporaryDir root;
    journal::JournalSettings settings;
    settings.state = journal::JournalSettings::State::On;
    settings.folder = root.filePath(QStringLiteral("journal"));
    QDir().mkpath(settings.folder);
    std::unique_ptr<journal::Journal> classJournal;
    if (withJournal)
        classJournal = std::make_unique<journal::Journal>(settings, root.filePath(QStringLiteral("spool")));
    ExamWindows windows;
    windows.useJournal(classJournal.get());
    windows.start();
    QVERIFY(QTest::qWaitForWindowExposed(windows.startWindow()));
    std::vector<qint64> first[3], later[3];
    for (int round = 0; round < kSwitchRounds; ++round) {
        for (int variant = 1; variant <= content::kVariantCount; ++variant) {
            SwitchTimes times;
            QVERIFY(attempt(windows, variant, times));
            std::vector<qint64> *into = round == 0 ? first : later;
            into[0].push_back(times.toPartOne);
            into[1].push_back(times.toPartTwo);
            into[2].push_back(times.toStart);
        }
    }
    const char *names[] = {"start -> part one", "part one -> part two", "part two -> start"};
    for (int i = 0; i < 3; ++i) {
        report(QByteArray(names[i]).append(", first").constData(), first[i]);
        report(QByteArray(names[i]).append(", later").constData(), later[i]);
    }
}

void BenchWindows::scoring_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("allKeyed");
    for (int variant = 1; variant <= content::kVariantCount; ++variant) {
        QTest::addRow("variant %d nothing answered", variant) << variant << false;
        QTest::addRow("variant %d all keyed", variant) << variant << true;
    }
}

void BenchWindows::scoring()
{
    QFETCH(int, variant);
    QFETCH(bool, allKeyed);
    const content::VariantContent &content = content::ItemBank::variant(variant);
    const PartOneAnswers one = allKeyed ? keyed::partOne(variant) : PartOneAnswers{};
    const PartTwoAnswers two = allKeyed ? keyed::partTwo(variant) : PartTwoAnswers{};
    int total = 0;
    QBENCHMARK {
        total = logic::ScorePartOne(content, one) + logic::ScorePartTwo(content, two);
        logic::ResultTexts(total);
    }
    QCOMPARE(total, allKeyed ? logic::kMaxTotal : 0);
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    look::applyDefaultFont(application);
    BenchWindows bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_windows.moc"
