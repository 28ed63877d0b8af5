#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace logic {

// Milliseconds of a clock that only goes forward: never the wall clock, which
// a student (or the network's time service) can move.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual std::int64_t nowMs() const = 0;
};

// std::chrono::steady_clock, the program's clock.
class SteadyClock final : public MonotonicClock {
public:
    std::int64_t nowMs() const override;
};

// The time limit of one attempt, on the attempt's own monotonic clock.
class TimeLimit {
public:
    // The warnings a student is given, in minutes left, each once an attempt.
    static constexpr std::array<int, 3> kWarningMinutes{10, 5, 1};

    // 1 <= minutes. The clock outlives the limit.
    TimeLimit(int minutes, const MonotonicClock &clock);

    int minutes() const { return m_minutes; }
    std::int64_t limitMs() const { return std::int64_t(m_minutes) * 60000; }

    // Starts an attempt that has already used elapsedMs of its time: 0 for a
    // new one, more for one that continues a record kept before.
    void start(std::int64_t elapsedMs = 0);
    void stop();
    bool running() const { return m_running; }

    // Of the attempt under way, or of the last one once stopped.
    std::int64_t elapsedMs() const;
    // 0 <= leftMs() <= limitMs().
    std::int64_t leftMs() const;
    bool expired() const { return m_running && leftMs() == 0; }

    // The warning due now, in minutes (10, 5 or 1), or 0 when none is new. A
    // warning whose moment had passed when the attempt started is never given;
    // of several passed since the last call (the computer slept), only the
    // last is given and the earlier ones are dropped.
    int takeWarning();

    // Milliseconds until the whole seconds of leftMs() next change (at least 1).
    std::int64_t msToNextSecond() const;

private:
    const MonotonicClock &m_clock;
    int m_minutes;
    bool m_running = false;
    std::int64_t m_startMs = 0;   // the clock's time at which elapsed was 0
    std::int64_t m_stoppedMs = 0; // elapsed when stopped
    std::array<bool, kWarningMinutes.size()> m_warned{};
};

// When the student left the test's windows for another program, and for how
// long, on the attempt's clock (milliseconds since it started).
struct Absence {
    std::int64_t leftAtMs = 0;
    std::int64_t durationMs = 0;
};

// Each time the test's windows lose the focus to another program during an
// attempt. left() and back() come in turns; a back() with no left() before it,
// or a second left(), changes nothing. The focus gone for less than
// kShortestMs is no visit to another program (a window manager may take it
// for a moment while the test's windows switch) and is not kept.
class AbsenceLog {
public:
    static constexpr std::int64_t kShortestMs = 500;

    explicit AbsenceLog(const MonotonicClock &clock)
        : m_clock(clock)
    {
    }

    // A new attempt: the log is emptied and its clock starts at 0.
    void start();
    void left();
    void back();
    // Closes an absence still open (the attempt ended while the student was away).
    void stop();

    bool away() const { return m_away; }
    const std::vector<Absence> &absences() const { return m_absences; }
    std::int64_t totalMs() const;

private:
    const MonotonicClock &m_clock;
    std::int64_t m_startMs = 0;
    bool m_away = false;
    std::vector<Absence> m_absences;
};

} // namespace logic
