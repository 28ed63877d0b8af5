#include "Scoring.h"

#include <cassert>
#include <cstddef>

namespace logic {

int ScorePartOne(const content::VariantContent &variant, const PartOneAnswers &answers)
{
    int points = 0;
    for (std::size_t i = 0; i < content::kQuestionCount; ++i) {
        if (answers.chosen[i] != kNoChoice && answers.chosen[i] == variant.questions[i].keyIndex)
            points += kQuestionPoints;
    }
    return points;
}

// Texts are compared by their digests only. An empty text, the capital prompt,
// a text with a NUL or one that is not UTF-8 earns nothing because no accepted
// text is one of those; the item-bank test holds the bank to that.
int ScorePartTwo(const content::VariantContent &variant, const PartTwoAnswers &answers)
{
    int points = 0;
    for (std::size_t row = 0; row < content::kCapitalRowCount; ++row) {
        if (variant.capitalMatches[row].acceptedCapital.accepts(answers.capitals[row]))
            points += kCapitalPoints;
    }

    const auto items = content::writtenItems(variant);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->acceptedForms.accepts(answers.written[i]))
            points += kWrittenItemPoints;
    }
    return points;
}

PartOneMarks MarkPartOne(const content::VariantContent &variant, const PartOneAnswers &answers)
{
    PartOneMarks marks{};
    for (std::size_t i = 0; i < content::kQuestionCount; ++i)
        marks[i] = answers.chosen[i] != kNoChoice && answers.chosen[i] == variant.questions[i].keyIndex;
    return marks;
}

PartTwoMarks MarkPartTwo(const content::VariantContent &variant, const PartTwoAnswers &answers)
{
    PartTwoMarks marks{};
    for (std::size_t row = 0; row < content::kCapitalRowCount; ++row)
        marks[row] = variant.capitalMatches[row].acceptedCapital.accepts(answers.capitals[row]);
    const auto items = content::writtenItems(variant);
    for (std::size_t i = 0; i < items.size(); ++i)
        marks[content::kCapitalRowCount + i] = items[i]->acceptedForms.accepts(answers.written[i]);
    return marks;
}

int GradeFor(int total)
{
    assert(total >= 0 && total <= kMaxTotal);
    if (total >= 39)
        return 5;
    if (total >= 34)
        return 4;
    if (total >= 29)
        return 3;
    return 2;
}

ResultText ResultTexts(int total)
{
    return ResultText{"(" + std::to_string(total) + " баллов)",
                      "Ваша оценка " + std::to_string(GradeFor(total))};
}

} // namespace logic
