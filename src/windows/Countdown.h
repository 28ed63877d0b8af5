#pragma once

#include <QLabel>

#include <cstdint>

// The time left of the attempt, large, in a strip above a page's answers
// (never over them): "Осталось 39:59", red in the last five minutes. A screen
// reader finds it with its value in words ("Осталось времени: 39 минут"),
// which changes once a minute rather than every second.
class Countdown : public QLabel {
    Q_OBJECT

public:
    explicit Countdown(QWidget *parent = nullptr);

    // 0 <= leftMs.
    void showLeft(std::int64_t leftMs);
};

namespace conditions {

// "1 минута", "3 минуты", "40 минут".
QString minutesText(int minutes);
// "Осталось 39:59", "Осталось 1:05:00": whole seconds, rounded up, so that
// 0:00 shows only when no time is left.
QString leftText(std::int64_t leftMs);
// For a screen reader: "Осталось времени: 39 минут", "меньше минуты".
QString leftInWords(std::int64_t leftMs);
// A warning: "Осталось 10 минут", "Осталась 1 минута".
QString warningText(int minutes);
// The start window's line before "Продолжить".
QString limitNotice(int minutes);
// Told to the student before he begins where leaving the test is recorded.
QString leavingNotice();
// On the start window beside a result that the time limit ended.
QString timeRanOutText();

} // namespace conditions
