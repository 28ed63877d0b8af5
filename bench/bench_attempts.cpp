// Many whole attempts in one process, on the platform it is given (the real
// one: xcb on an X server), as students take them one after another: every
// question answered and every written answer typed through input events,
// variants 1, 2, 3 in turn. After 1, 3 (each variant once), 10, 100 and 1000
// attempts it prints the memory in use (its anonymous, file and shared
// parts) and the switch times of that stretch (after the first of each
// page, also by the window that comes up: median, 99th percentile and
// slowest); the memory is to stay flat once each variant has been taken.
// Beside each switch's wall time it reads, from the kernel's scheduler
// counts, the CPU time the switch took (this process's threads and the X
// server's) and the time they were ready to run but waited for a core that
// the scheduler gave to another program: the wall time less that wait is the
// switch as it runs with the core to itself. It
// starts as the program does, and also prints how long building a variant's
// pages after its choice took, and the first switch to part one when
// «Продолжить» comes before they are built.
//   geo-bench-attempts [attempts, 1000 unless given] [Qt Test options]
// With GEO_BENCH_PAUSE_MS set, each button is pressed that many milliseconds
// after the window's last answer, the program idle meanwhile, as a student
// looks over the page before going on; without it, at once, the switches
// back to back (the program then competes for its core like a busy loop).

#include "FirstPaint.h"
#include "KeyedAnswers.h"
#include "Look.h"
#include "Platform.h"
#include "Unit1.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <QDir>

#include <ctime>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

constexpr int kPaintTimeoutMs = 5000;
constexpr int kDefaultAttempts = 1000;
int attemptCount = kDefaultAttempts;
int pauseMs = 0;

// /proc/self/status: the resident set and its parts, in KiB.
struct Resident {
    long rss = 0, anon = 0, file = 0, shmem = 0, peak = 0;
};

Resident resident()
{
    Resident now;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return now;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        const long kib = fields[1].toLong();
        if (fields[0] == "VmRSS:")
            now.rss = kib;
        else if (fields[0] == "RssAnon:")
            now.anon = kib;
        else if (fields[0] == "RssFile:")
            now.file = kib;
        else if (fields[0] == "RssShmem:")
            now.shmem = kib;
        else if (fields[0] == "VmHWM:")
            now.peak = kib;
    }
    return now;
}

double mib(long kib)
{
    return double(kib) / 1024.0;
}

// The scheduler's counts of a process summed over its threads, in ms: the
// time on a core, and the time ready to run while waiting for one. The first
// is brought up to date at the scheduler's tick only for a thread that runs
// (this one): this process's own is its CPU clock's.
struct Scheduled {
    double runMs = 0, waitMs = 0;
    // The main (window) thread's alone: its wait, and its turns on a core
    // (each wake from a sleep, as for the X server's answer, is one).
    double mainWaitMs = 0;
    long mainTurns = 0;
};

Scheduled scheduled(const QString &process)
{
    Scheduled sum;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(process);
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &thread : threads) {
        QFile file(tasks + QLatin1Char('/') + thread + QStringLiteral("/schedstat"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = file.readAll().simplified().split(' ');
        if (fields.size() < 2)
            continue;
        sum.runMs += fields[0].toDouble() * 1e-6;
        sum.waitMs += fields[1].toDouble() * 1e-6;
        if (thread == process && fields.size() >= 3) {
            sum.mainWaitMs = fields[1].toDouble() * 1e-6;
            sum.mainTurns = fields[2].toLong();
        }
    }
    return sum;
}

// The X server at the other end of this process's connection to it (the
// Unix socket whose peer is a program named X...), or empty.
QString xServerProcess()
{
#ifdef Q_OS_LINUX
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : fds) {
        ucred peer{};
        socklen_t length = sizeof peer;
        if (getsockopt(fd.toInt(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.pid <= 0
            || peer.pid == getpid())
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(peer.pid));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith('X'))
            return QString::number(peer.pid);
    }
#endif
    return {};
}

// One switch: its wall time, and what this process and the X server took of
// the cores meanwhile and waited for them.
struct Switch {
    double wallMs = -1, cpuMs = 0, serverCpuMs = 0, waitMs = 0, serverWaitMs = 0, mainWaitMs = 0, mainTurns = 0;
};

// Presses the window's button and waits until the window that comes up has
// been painted. Its wall time is -1 where it was not.
Switch pressAndWaitForPaint(QWidget *window, QWidget *next)
{
    static const QString server = xServerProcess();
    const QString self = QString::number(QCoreApplication::applicationPid());
    const auto processCpuMs = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
    };
    // What was posted while the student answered has run before he presses.
    if (pauseMs > 0)
        QTest::qWait(pauseMs);
    else
        QCoreApplication::processEvents();
    FirstPaint watch(next);
    const Scheduled selfBefore = scheduled(self);
    const Scheduled serverBefore = server.isEmpty() ? Scheduled{} : scheduled(server);
    const double cpuBefore = processCpuMs();
    QElapsedTimer timer;
    // Read the moment the paint pass and its flush are done: what the program
    // does after it (while the student reads) is not the switch's.
    double wallMs = -1, cpuMs = 0;
    Scheduled selfAfter, serverAfter;
    QObject::connect(&watch, &FirstPaint::painted, &watch, [&] {
        wallMs = double(timer.nsecsElapsed()) * 1e-6;
        cpuMs = processCpuMs() - cpuBefore;
        selfAfter = scheduled(self);
        serverAfter = server.isEmpty() ? Scheduled{} : scheduled(server);
    });
    timer.start();
    driver::pressButton(window);
    while (!watch.hasPainted() && timer.elapsed() < kPaintTimeoutMs)
        QCoreApplication::processEvents();
    if (!watch.hasPainted())
        return {};
    return {wallMs,
            cpuMs,
            serverAfter.runMs - serverBefore.runMs,
            selfAfter.waitMs - selfBefore.waitMs,
            serverAfter.waitMs - serverBefore.waitMs,
            selfAfter.mainWaitMs - selfBefore.mainWaitMs,
            double(selfAfter.mainTurns - selfBefore.mainTurns)};
}

// What the window system shows of the window is what the window draws: a
// freed and remade backing store must not leave the screen stale.
bool screenShowsWindow(QWidget *window)
{
    QCoreApplication::processEvents();
    const QImage onScreen = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return onScreen == drawn;
}

// The n-th of 100 when sorted: the 99th percentile of the switches.
double percentile(const std::vector<double> &sorted, int n)
{
    const std::size_t rank = (sorted.size() * std::size_t(n) + 99) / 100; // 1-based, rounded up
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

constexpr double kFrameMs = 1000.0 / 60.0;

struct Stretch {
    std::vector<double> switches; // wall times
    std::vector<double> cpu, serverCpu, waited, serverWaited, alone; // the scheduler's counts, where read
    std::vector<double> mainWaited, mainTurns, mainAlone; // the same of the window thread
    void add(double ms) { switches.push_back(ms); }
    void add(const Switch &one)
    {
        add(one.wallMs);
        cpu.push_back(one.cpuMs);
        serverCpu.push_back(one.serverCpuMs);
        waited.push_back(one.waitMs);
        serverWaited.push_back(one.serverWaitMs);
        // This process's own wait only: the X server's overlaps this process's running.
        alone.push_back(one.wallMs - one.waitMs);
        mainWaited.push_back(one.mainWaitMs);
        mainTurns.push_back(one.mainTurns);
        mainAlone.push_back(one.wallMs - one.mainWaitMs);
    }
    std::vector<std::vector<double> *> all()
    {
        return {&switches, &cpu, &serverCpu, &waited, &serverWaited, &alone, &mainWaited, &mainTurns, &mainAlone};
    }
    void print(const char *name)
    {
        if (switches.empty())
            return;
        for (std::vector<double> *times : all())
            std::sort(times->begin(), times->end());
        const auto over = [this](double ms) {
            return switches.end() - std::upper_bound(switches.begin(), switches.end(), ms);
        };
        std::printf("    %-22s median %5.2f ms  9 in 10 under %5.2f ms  99th percentile %5.2f ms  slowest %5.2f ms"
                    "  (%zu switches, %td over 5 ms, %td over a frame)\n",
                    name, switches[switches.size() / 2], switches[switches.size() * 9 / 10],
                    percentile(switches, 99), switches.back(), switches.size(), over(5.0), over(kFrameMs));
        if (cpu.size() == switches.size()) {
            std::printf("    %-22s CPU median %5.2f ms, 99th percentile %5.2f ms (the X server's median %5.2f ms);"
                        " waiting for a core 99th percentile %5.2f ms, slowest %5.2f ms (the X server %5.2f, %5.2f);"
                        " wall less this process's wait 99th percentile %5.2f ms, slowest %5.2f ms\n",
                        "", cpu[cpu.size() / 2], percentile(cpu, 99), serverCpu[serverCpu.size() / 2],
                        percentile(waited, 99), waited.back(), percentile(serverWaited, 99), serverWaited.back(),
                        percentile(alone, 99), alone.back());
            // Each turn after a sleep may wait for the core while another program has it.
            std::printf("    %-22s the window thread: turns on a core median %.0f, 99th percentile %.0f, most %.0f;"
                        " waiting for a core 99th percentile %5.2f ms, slowest %5.2f ms;"
                        " wall less its wait 99th percentile %5.2f ms, slowest %5.2f ms\n",
                        "", mainTurns[mainTurns.size() / 2], percentile(mainTurns, 99), mainTurns.back(),
                        percentile(mainWaited, 99), mainWaited.back(), percentile(mainAlone, 99), mainAlone.back());
        }
        for (std::vector<double> *times : all())
            times->clear();
    }
};

// Chooses the variant and waits until its pages have been built; returns the
// milliseconds from the click, or -1.
double chooseAndWaitForPages(ExamWindows &windows, int variant)
{
    QElapsedTimer timer;
    timer.start();
    driver::chooseVariant(variant);
    while (!windows.pagesCreated(variant) && timer.elapsed() < kPaintTimeoutMs)
        QCoreApplication::processEvents();
    return windows.pagesCreated(variant) ? double(timer.nsecsElapsed()) * 1e-6 : -1;
}

} // namespace

class BenchAttempts : public QObject {
    Q_OBJECT

private slots:
    void attempts();
    void continueBeforeThePagesAreBuilt();
    void screenShowsEveryWindow();
};

void BenchAttempts::attempts()
{
    using namespace driver;
    driver::quietPlatformNotes();
    // As the program starts: the start window first, a variant's pages once it is chosen.
    ExamWindows windows(ExamWindows::Pages::WhenChosen);
    FirstPaint startPainted(windows.startWindow());
    windows.start();
    QElapsedTimer waiting;
    waiting.start();
    while (!startPainted.hasPainted() && waiting.elapsed() < kPaintTimeoutMs)
        QCoreApplication::processEvents();
    QVERIFY(startPainted.hasPainted());
    QTest::qWait(200); // what follows the first paint settles
    const Resident started = resident();
    std::printf("platform %s; peak once the start window is up %.1f MiB; each button pressed %d ms after the last answer\n",
                qPrintable(QGuiApplication::platformName()), mib(started.peak), pauseMs);
    std::printf("a variant's pages built after its choice:");
    for (int variant = 1; variant <= content::kVariantCount; ++variant) {
        const double ms = chooseAndWaitForPages(windows, variant);
        QVERIFY(ms >= 0);
        std::printf(" %.1f ms", ms);
    }
    std::printf("; peak %.1f MiB\n", mib(resident().peak));
    std::printf("%-18s %8s %8s %8s %8s %8s\n", "after", "RSS", "anon", "file", "shmem", "peak");

    // The later switches also by the window they bring up.
    Stretch first, later, toOne, toTwo, back;
    const int reportAfter[] = {1, 3, 10, 100, 1000, 10000};
    for (int attempt = 1; attempt <= attemptCount; ++attempt) {
        const int variant = (attempt - 1) % content::kVariantCount + 1;
        Stretch &into = attempt <= content::kVariantCount ? first : later;
        QWidget *one = form(keyed::partOneForm(variant));
        QWidget *two = form(keyed::partTwoForm(variant));

        chooseVariant(variant);
        const Switch toPartOne = pressAndWaitForPaint(form(keyed::kStartForm), one);
        QVERIFY(toPartOne.wallMs >= 0);
        into.add(toPartOne);
        if (&into == &later)
            toOne.add(toPartOne);
        for (int question = 1; question <= int(content::kQuestionCount); ++question)
            chooseOption(variant, question, keyed::sheet(variant).keyedPositions[std::size_t(question - 1)]);
        const Switch toPartTwo = pressAndWaitForPaint(one, two);
        QVERIFY(toPartTwo.wallMs >= 0);
        into.add(toPartTwo);
        if (&into == &later)
            toTwo.add(toPartTwo);
        for (int row = 0; row < int(content::kCapitalRowCount); ++row)
            chooseCapital(variant, row + 1, keyed::capital(variant, row));
        for (int item = 0; item < int(content::kWrittenItemCount); ++item)
            typeInto(answerField(variant, item), keyed::writtenForm(variant, item, 0));
        const Switch toStart = pressAndWaitForPaint(two, form(keyed::kStartForm));
        QVERIFY(toStart.wallMs >= 0);
        into.add(toStart);
        if (&into == &later)
            back.add(toStart);
        QVERIFY2(resultLine().contains(QLatin1String("41")), qPrintable(resultLine()));

        if (std::find(std::begin(reportAfter), std::end(reportAfter), attempt) != std::end(reportAfter)
            || attempt == attemptCount) {
            const Resident now = resident();
            std::printf("%5d attempt%-6s %7.1fM %7.1fM %7.1fM %7.1fM %7.1fM\n", attempt,
                        attempt == 1 ? "" : "s", mib(now.rss), mib(now.anon), mib(now.file),
                        mib(now.shmem), mib(now.peak));
            first.print("first of each page");
            later.print("switches");
            toOne.print("  to part one");
            toTwo.print("  to part two");
            back.print("  to the start");
            std::fflush(stdout);
        }
    }
    // With GEO_BENCH_HOLD set, the windows stay as they are until a line (or
    // the end) comes on the standard input: another program reads the X
    // server's memory for them meanwhile.
    if (qEnvironmentVariableIsSet("GEO_BENCH_HOLD")) {
        std::puts("holding");
        std::fflush(stdout);
        std::getchar();
    }
}

// The first switch to part one in a fresh start, by the start window's own
// buttons: with the variant's pages built at its choice, and with
// «Продолжить» pressed at once after the choice, so that the switch builds
// them and waits for them. The two alternate, variant after variant.
void BenchAttempts::continueBeforeThePagesAreBuilt()
{
    using namespace driver;
    constexpr int kRuns = 18;
    Stretch built, waited;
    for (int run = 0; run < kRuns; ++run) {
        const int variant = run / 2 % content::kVariantCount + 1;
        const bool wait = run % 2 == 1;
        ExamWindows windows(ExamWindows::Pages::WhenChosen);
        FirstPaint startPainted(windows.startWindow());
        windows.start();
        QTRY_VERIFY_WITH_TIMEOUT(startPainted.hasPainted(), kPaintTimeoutMs);
        QCoreApplication::processEvents();
        auto *radio = control<QRadioButton>(keyed::kStartForm, QStringLiteral("RadioButton%1").arg(variant));
        auto *button = control<QPushButton>(keyed::kStartForm, QStringLiteral("Button1"));
        QElapsedTimer timer;
        if (wait)
            timer.start();
        radio->click();
        if (!wait) {
            QTRY_VERIFY_WITH_TIMEOUT(windows.pagesCreated(variant), kPaintTimeoutMs);
            timer.start();
        }
        button->click();
        QVERIFY(windows.pagesCreated(variant));
        FirstPaint watch(form(keyed::partOneForm(variant)));
        double ms = -1;
        QObject::connect(&watch, &FirstPaint::painted, &watch, [&] { ms = double(timer.nsecsElapsed()) * 1e-6; });
        while (!watch.hasPainted() && timer.elapsed() < kPaintTimeoutMs)
            QCoreApplication::processEvents();
        QVERIFY(watch.hasPainted());
        (wait ? waited : built).add(ms);
    }
    std::printf("first switch to part one, from a fresh start:\n");
    built.print("pages built at choice");
    waited.print("«Продолжить» at once");
    std::fflush(stdout);
}

// Twice through every window, as the attempts go, with what the X server
// shows compared to what each window draws (apart from the timed run: the
// pictures taken here cost memory).
void BenchAttempts::screenShowsEveryWindow()
{
    using namespace driver;
    ExamWindows windows(ExamWindows::Pages::WhenChosen);
    windows.start();
    for (int attempt = 1; attempt <= 2 * content::kVariantCount; ++attempt) {
        const int variant = (attempt - 1) % content::kVariantCount + 1;
        QWidget *start = form(keyed::kStartForm);
        QVERIFY(chooseAndWaitForPages(windows, variant) >= 0);
        QWidget *one = form(keyed::partOneForm(variant));
        QWidget *two = form(keyed::partTwoForm(variant));
        QVERIFY(pressAndWaitForPaint(start, one).wallMs >= 0);
        QVERIFY(screenShowsWindow(one));
        QVERIFY(pressAndWaitForPaint(one, two).wallMs >= 0);
        QVERIFY(screenShowsWindow(two));
        QVERIFY(pressAndWaitForPaint(two, start).wallMs >= 0);
        QVERIFY(screenShowsWindow(start));
    }
}

int main(int argc, char *argv[])
{
    // A leading number is the count of attempts; the rest goes to Qt Test.
    std::vector<char *> arguments(argv, argv + argc);
    if (argc > 1 && std::atoi(argv[1]) > 0) {
        attemptCount = std::atoi(argv[1]);
        arguments.erase(arguments.begin() + 1);
    }
    pauseMs = std::max(0, qEnvironmentVariableIntValue("GEO_BENCH_PAUSE_MS"));
    int count = int(arguments.size());
    platform::prepareApplication();
    QApplication application(count, arguments.data());
    TForm1::startReadingBanner();
    look::setUpApplication(application);
    BenchAttempts bench;
    return QTest::qExec(&bench, count, arguments.data());
}

#include "bench_attempts.moc"
