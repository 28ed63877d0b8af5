#pragma once

// The memory the test process holds now and the most it has held, for checks
// that an input does not make the program grow. Linux reads /proc; Windows
// (and Wine) asks the process's counters.

#include <QtGlobal>

#include <optional>

#if defined(Q_OS_LINUX)
#include <QFile>
#include <QRegularExpression>
#elif defined(Q_OS_WIN)
#include <windows.h>
#include <psapi.h>
#endif

namespace memory {

struct Sample {
    qint64 now = 0;  // bytes in memory now
    qint64 peak = 0; // the most bytes in memory since start, or since resetPeak()
};

// Makes the peak start again from what the process holds now. Returns false
// where it cannot (then the peak counts from the process's start).
inline bool resetPeak()
{
#if defined(Q_OS_LINUX)
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
#else
    return false;
#endif
}

// Nothing where the platform gives no way to measure.
inline std::optional<Sample> sample()
{
#if defined(Q_OS_LINUX)
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromLatin1(status.readAll());
    const auto kib = [&text](const char *field) -> qint64 {
        const QRegularExpression line(QStringLiteral("^%1:\\s*(\\d+) kB$").arg(QLatin1String(field)),
                                      QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(text);
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    };
    const qint64 now = kib("VmRSS");
    const qint64 peak = kib("VmHWM");
    if (now < 0 || peak < 0)
        return std::nullopt;
    return Sample{now * 1024, peak * 1024};
#elif defined(Q_OS_WIN)
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return std::nullopt;
    return Sample{qint64(counters.WorkingSetSize), qint64(counters.PeakWorkingSetSize)};
#else
    return std::nullopt;
#endif
}

} // namespace memory
