#pragma once

// What the windows should post, worked out from the independent answer sheet
// and from what the test itself put on the pages; the program's own marking
// is never asked.

#include "KeyedAnswers.h"

#include <QString>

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
using keyed::formCount;
using keyed::writtenForm;

inline QString prompt()
{
    return QStringLiteral("Выберите из списка");
}

// 0-based, as the list and the radio groups count.
inline int keyedOption(int variant, int question)
{
    return keyed::sheet(variant).keyedPositions[std::size_t(question)] - 1;
}

inline bool writtenAccepted(int variant, int item, const QString &text)
{
    for (int form = 0; form < formCount(variant, item); ++form) {
        if (text == writtenForm(variant, item, form))
            return true;
    }
    return false;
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
        points += capitals[std::size_t(row)] == capital(variant, row) ? kCapitalPoints : 0;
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
