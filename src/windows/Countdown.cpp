/*
 * Shows the time left in a label and builds the Russian phrases about the time limit. Each call of
 * showLeft() sets the clock text, the spoken name and the colour from the milliseconds it is
 * given; the label runs no timer, so its owner has to keep calling. The phrase functions keep no
 * state, and those that name a number of minutes share minutesText() for the word's ending.
 */
#include "Countdown.h"

#include "Look.h"

namespace {

constexpr int kCountdownPixels = 28;
constexpr int kStripHeight = 44;
constexpr std::int64_t kRedFromMs = 5 * 60000;

} // namespace

Countdown::Countdown(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("Countdown"));
    QFont font = look::pixelFont(kCountdownPixels);
    font.setBold(true);
    setFont(font);
    setAlignment(Qt::AlignCenter);
    setFixedHeight(kStripHeight);
    // A child label paints no background of its own without this.
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
}

void Countdown::showLeft(std::int64_t leftMs)
{
    setText(conditions::leftText(leftMs));
    // An accessible name of its own: a label without one tells a screen
    // reader of every new text, once a second.
    const QString words = conditions::leftInWords(leftMs);
    if (accessibleName() != words)
        setAccessibleName(words);
    QPalette colours = palette();
    // Black is set back explicitly, so a label used again with more time loses its red. The limit
    // itself counts: at 300000 ms the clock reads 5:00 in red.
    colours.setColor(QPalette::WindowText, leftMs <= kRedFromMs ? QColor(200, 0, 0) : QColor(Qt::black));
    setPalette(colours);
}

namespace conditions {

QString minutesText(int minutes)
{
    // The last digit picks the ending, except for 11 to 14: 21 gives "минута" and 22 "минуты", but
    // 11 and 112 give "минут".
    const int lastTwo = minutes % 100;
    const int last = minutes % 10;
    const char *word = "минут";
    if (last == 1 && lastTwo != 11)
        word = "минута";
    else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        word = "минуты";
    return QStringLiteral("%1 %2").arg(minutes).arg(QString::fromUtf8(word));
}

QString leftText(std::int64_t leftMs)
{
    // 1 ms still shows as 0:01, and 3599001 ms already as 1:00:00.
    const std::int64_t seconds = (leftMs + 999) / 1000;
    const std::int64_t hours = seconds / 3600;
    const int minutes = int(seconds / 60 % 60);
    const int secs = int(seconds % 60);
    const QString clock = hours > 0 ? QStringLiteral("%1:%2:%3")
                                          .arg(hours)
                                          .arg(minutes, 2, 10, QLatin1Char('0'))
                                          .arg(secs, 2, 10, QLatin1Char('0'))
                                    : QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, QLatin1Char('0'));
    return QStringLiteral("Осталось ") + clock;
}

QString leftInWords(std::int64_t leftMs)
{
    // Rounded down, unlike the clock: at 59999 ms the clock shows 1:00 while the words say "меньше
    // минуты".
    const int minutes = int(leftMs / 60000);
    return QStringLiteral("Осталось времени: ")
        + (minutes == 0 ? QStringLiteral("меньше минуты") : minutesText(minutes));
}

QString warningText(int minutes)
{
    // The verb must agree with the noun, so this is the same test that picks "минута" in
    // minutesText(): "Осталась 21 минута", but "Осталось 11 минут".
    const bool one = minutes % 10 == 1 && minutes % 100 != 11;
    return (one ? QStringLiteral("Осталась ") : QStringLiteral("Осталось ")) + minutesText(minutes);
}

QString limitNotice(int minutes)
{
    return QStringLiteral("Время работы — %1. Когда оно выйдет, работа закончится, и будет проверено то, "
                          "что вы успели ответить.")
        .arg(minutesText(minutes));
}

QString leavingNotice()
{
    return QStringLiteral("Учитель увидит, если вы переключитесь на другую программу");
}

QString timeRanOutText()
{
    return QStringLiteral("Время вышло");
}

} // namespace conditions
