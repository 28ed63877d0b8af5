/*
 * Measures how much of an attempt's time is used and how long its student was away, both as
 * differences between MonotonicClock readings. TimeLimit keeps one start moment and derives
 * elapsed and left time from it on each call. AbsenceLog keeps times relative to its own start(),
 * which must run first for them to count from the attempt.
 */
#include "ExamClock.h"

#include <algorithm>
#include <cassert>
#include <chrono>

namespace logic {

std::int64_t SteadyClock::nowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TimeLimit::TimeLimit(int minutes, const MonotonicClock &clock)
    : m_clock(clock)
    , m_minutes(minutes)
{
    assert(minutes >= 1);
}

void TimeLimit::start(std::int64_t elapsedMs)
{
    elapsedMs = std::clamp<std::int64_t>(elapsedMs, 0, limitMs());
    m_startMs = m_clock.nowMs() - elapsedMs;
    m_running = true;
    const std::int64_t left = limitMs() - elapsedMs;
    // Warnings already reached count as given: starting with 9 minutes left marks the 10 and
    // leaves 5 and 1 to come.
    for (std::size_t i = 0; i < kWarningMinutes.size(); ++i)
        m_warned[i] = left <= std::int64_t(kWarningMinutes[i]) * 60000;
}

void TimeLimit::stop()
{
    if (!m_running)
        return;
    // Must be read before m_running is cleared, or elapsedMs() would return the old m_stoppedMs.
    m_stoppedMs = elapsedMs();
    m_running = false;
}

std::int64_t TimeLimit::elapsedMs() const
{
    if (!m_running)
        return m_stoppedMs;
    return std::clamp<std::int64_t>(m_clock.nowMs() - m_startMs, 0, limitMs());
}

std::int64_t TimeLimit::leftMs() const
{
    return limitMs() - elapsedMs();
}

int TimeLimit::takeWarning()
{
    if (!m_running)
        return 0;
    const std::int64_t left = leftMs();
    int due = 0;
    for (std::size_t i = 0; i < kWarningMinutes.size(); ++i) {
        if (!m_warned[i] && left <= std::int64_t(kWarningMinutes[i]) * 60000) {
            m_warned[i] = true;
            due = kWarningMinutes[i]; // the list runs from the most time left to the least
        }
    }
    return due;
}

std::int64_t TimeLimit::msToNextSecond() const
{
    const std::int64_t left = leftMs();
    const std::int64_t toNext = left % 1000;
    // With 61500 ms left this gives 500; on an exact second it gives 1000, never 0.
    return toNext == 0 ? 1000 : toNext;
}

void AbsenceLog::start()
{
    m_absences.clear();
    m_away = false;
    m_startMs = m_clock.nowMs();
}

void AbsenceLog::left()
{
    if (m_away)
        return;
    m_away = true;
    m_absences.push_back({m_clock.nowMs() - m_startMs, 0});
}

void AbsenceLog::back()
{
    if (!m_away)
        return;
    m_away = false;
    // left() pushed this entry when it set m_away, so the list can't be empty here.
    Absence &last = m_absences.back();
    last.durationMs = m_clock.nowMs() - m_startMs - last.leftAtMs;
    if (last.durationMs < kShortestMs)
        m_absences.pop_back();
}

void AbsenceLog::stop()
{
    back();
}

std::int64_t AbsenceLog::totalMs() const
{
    std::int64_t total = 0;
    for (const Absence &absence : m_absences)
        total += absence.durationMs;
    return total;
}

} // namespace logic
