#pragma once

// What the tests share about the answer sheet and the windows' numbering:
// the answers that earn every point, which form shows which page, which
// field holds which item.

#include "AnswerSheet.h"
#include "Answers.h"

#include <QString>

#include <array>
#include <cstddef>
#include <iterator>

namespace keyed {

// Form1 is the start window; each variant has two pages after it.
inline constexpr int kStartForm = 1;
inline constexpr int kFormCount = 7;
inline constexpr int partOneForm(int variant) { return 2 * variant; }
inline constexpr int partTwoForm(int variant) { return 2 * variant + 1; }

// What a capital box shows until the student chooses or types something.
inline constexpr const char *kCapitalPrompt = "Выберите из списка";
inline QString capitalPrompt()
{
    return QString::fromUtf8(kCapitalPrompt);
}

// The written items by their numbers on the page, in answer order.
inline constexpr std::array<const char *, 11> kWrittenItemNames = {
    "2.1", "2.2", "2.3", "3.1", "3.2", "3.3", "3.4", "4.1", "4.2", "4.3", "4.4"};

// Each item's list in the sheet begins with the handed-down answer in this
// many forms; its synonyms follow.
inline constexpr int kHandedDownForms = 3;

// The written items' fields are Edit5 ... Edit15, in answer order.
inline constexpr int kFirstEditNumber = 5;
inline QString editName(int item) // 0-based, in answer order
{
    return QStringLiteral("Edit%1").arg(item + kFirstEditNumber);
}

inline const answersheet::Variant &sheet(int variant)
{
    return answersheet::variant(variant);
}

// The number of answers the sheet lists for a written item (its handed-down
// forms and its synonyms), and one of them (0-based, in the sheet's order).
inline int formCount(int variant, int item)
{
    return int(std::size(sheet(variant).written[std::size_t(item)]));
}

inline QString writtenForm(int variant, int item, int form)
{
    const auto &forms = sheet(variant).written[std::size_t(item)];
    return QString::fromUtf8(*std::next(std::begin(forms), form));
}

inline QString capital(int variant, int row)
{
    return QString::fromUtf8(sheet(variant).capitals[std::size_t(row)]);
}

// The first `right` questions at their keyed option, the rest unanswered.
inline logic::PartOneAnswers partOne(int variant, int right = int(content::kQuestionCount))
{
    logic::PartOneAnswers answers;
    for (int i = 0; i < right; ++i)
        answers.chosen[std::size_t(i)] = sheet(variant).keyedPositions[std::size_t(i)] - 1;
    return answers;
}

// The first `capitals` rows and `written` items at their key (each item in
// the given answer of the sheet, or its first where it has fewer), the rest
// empty.
inline logic::PartTwoAnswers partTwo(int variant, int form = 0,
                                     int capitals = int(content::kCapitalRowCount),
                                     int written = int(content::kWrittenItemCount))
{
    logic::PartTwoAnswers answers;
    for (int row = 0; row < capitals; ++row)
        answers.capitals[std::size_t(row)] = sheet(variant).capitals[std::size_t(row)];
    for (int item = 0; item < written; ++item) {
        const int at = form < formCount(variant, item) ? form : 0;
        answers.written[std::size_t(item)] = writtenForm(variant, item, at).toStdString();
    }
    return answers;
}

// The text with every е written ё, as a student might type a key.
inline QString yoForYe(QString text)
{
    return text.replace(QStringLiteral("е"), QStringLiteral("ё")).replace(QStringLiteral("Е"), QStringLiteral("Ё"));
}

} // namespace keyed
