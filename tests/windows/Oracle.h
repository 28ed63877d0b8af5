#pragma once

// What the windows should post, worked out from the independent answer sheet,
// the marking rule written out again here, and what the test itself put on
// the pages; the program's own marking is never asked.

#include "KeyedAnswers.h"

#include <QString>
#include <QStringList>

#include <array>

namespace oracle {

inline constexpr int kQuestions = 15;
inline constexpr int kCapitalRows = 4;
inline constexpr int kWrittenItems = 11;
inline constexpr int kOptions = 4;
inline constexpr int kNone = -1;
inline constexpr int kCapitalPoints = 1;
inline constexpr int kWrittenPoints = 2;

using Chosen = std::array<int, kQuestions>;             // 0-based option, or kNone
using Capitals = std::array<QString, kCapitalRows>;     // what each box shows
using Written = std::array<QString, kWrittenItems>;     // what each field holds

using keyed::capital;
using keyed::capitalPrompt;
using keyed::formCount;
using keyed::writtenForm;

inline QString prompt()
{
    return capitalPrompt();
}

// 0-based, as the list and the radio groups count.
inline int keyedOption(int variant, int question)
{
    return keyed::sheet(variant).keyedPositions[std::size_t(question)] - 1;
}

// The marking forgives form, never knowledge. Worked out here from that rule
// alone: the text with its form taken away. White space is trimmed and
// collapsed; the Latin letters that look like Cyrillic ones are read as those;
// case goes, ё is е; every dash is a hyphen with no space beside it; one final
// full stop goes.
inline QString withoutForm(const QString &text)
{
    static const QString latin = QStringLiteral("AaBCcEeHKMOoPpTXxy");
    static const QString cyrillic = QStringLiteral("АаВСсЕеНКМОоРрТХху");
    static const QString dashes = QStringLiteral("-\u2010\u2011\u2012\u2013\u2014\u2015\u2212");
    QString read;
    for (QChar c : text) {
        if (latin.contains(c))
            c = cyrillic.at(latin.indexOf(c));
        else if (dashes.contains(c))
            c = QLatin1Char('-');
        read += c;
    }
    read = read.toLower().replace(QStringLiteral("ё"), QStringLiteral("е")).simplified();
    read.replace(QStringLiteral(" -"), QStringLiteral("-")).replace(QStringLiteral("- "), QStringLiteral("-"));
    if (read.endsWith(QLatin1Char('.')))
        read.chop(1);
    return read.trimmed();
}

// Variant 1's map items ask for a country and its capital.
inline bool asksCountryAndCapital(int variant, int item)
{
    return variant == 1 && item >= kWrittenItems - 4;
}

// Whether the text names both, in either order, joined by a dash, a comma or
// a colon, or with the second name in brackets after the first.
inline bool namesCountryAndCapital(const QString &text, const QString &country, const QString &capital)
{
    const QString read = withoutForm(text);
    const auto names = [&](const QString &first, const QString &second) {
        const QString a = first.trimmed();
        const QString b = second.trimmed();
        return (a == country && b == capital) || (a == capital && b == country);
    };
    for (int at = 0; at < read.size(); ++at) {
        if (QStringLiteral("-,:").contains(read.at(at)) && names(read.left(at), read.mid(at + 1)))
            return true;
    }
    const int open = read.lastIndexOf(QLatin1Char('('));
    return read.endsWith(QLatin1Char(')')) && open >= 0
        && names(read.left(open), read.mid(open + 1, read.size() - open - 2));
}

inline bool writtenAccepted(int variant, int item, const QString &text)
{
    for (int form = 0; form < formCount(variant, item); ++form) {
        const QString accepted = writtenForm(variant, item, form);
        if (asksCountryAndCapital(variant, item)) {
            const QStringList pair = withoutForm(accepted).split(QLatin1Char('-'));
            if (pair.size() == 2 && namesCountryAndCapital(text, pair[0], pair[1]))
                return true;
        } else if (!withoutForm(text).isEmpty() && withoutForm(text) == withoutForm(accepted)) {
            return true;
        }
    }
    return false;
}

inline bool capitalAccepted(int variant, int row, const QString &text)
{
    return !withoutForm(text).isEmpty() && withoutForm(text) == withoutForm(capital(variant, row));
}

inline int partOnePoints(int variant, const Chosen &chosen)
{
    int points = 0;
    for (int q = 0; q < kQuestions; ++q)
        points += chosen[std::size_t(q)] == keyedOption(variant, q) ? 1 : 0;
    return points;
}

inline int partTwoPoints(int variant, const Capitals &capitals, const Written &written)
{
    int points = 0;
    for (int row = 0; row < kCapitalRows; ++row)
        points += capitalAccepted(variant, row, capitals[std::size_t(row)]) ? kCapitalPoints : 0;
    for (int item = 0; item < kWrittenItems; ++item)
        points += writtenAccepted(variant, item, written[std::size_t(item)]) ? kWrittenPoints : 0;
    return points;
}

// 39..41 is a 5, 34..38 a 4, 29..33 a 3, anything less a 2.
inline int grade(int total)
{
    if (total >= 39)
        return 5;
    if (total >= 34)
        return 4;
    if (total >= 29)
        return 3;
    return 2;
}

inline QString gradeText(int total)
{
    return QStringLiteral("Ваша оценка %1").arg(grade(total));
}

inline QString pointsText(int total)
{
    return QStringLiteral("(%1 баллов)").arg(total);
}

} // namespace oracle
