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

// Texts are compared by the digests of their one form only. An empty text,
// the capital prompt or a text with a NUL earns nothing because no accepted
// answer is one of those (the item-bank test holds the bank to that); a text
// that is not UTF-8 has no one form and earns nothing.
bool AcceptsWritten(const content::WrittenItem &item, std::string_view text)
{
    return item.acceptedForms.accepts(text);
}

bool AcceptsCapital(const content::CapitalMatch &row, std::string_view text)
{
    return row.acceptedCapital.accepts(text);
}

int ScorePartTwo(const content::VariantContent &variant, const PartTwoAnswers &answers)
{
    int points = 0;
    for (std::size_t row = 0; row < content::kCapitalRowCount; ++row) {
        if (AcceptsCapital(variant.capitalMatches[row], answers.capitals[row]))
            points += kCapitalPoints;
    }

    const auto items = content::writtenItems(variant);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (AcceptsWritten(*items[i], answers.written[i]))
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
        marks[row] = AcceptsCapital(variant.capitalMatches[row], answers.capitals[row]);
    const auto items = content::writtenItems(variant);
    for (std::size_t i = 0; i < items.size(); ++i)
        marks[content::kCapitalRowCount + i] = AcceptsWritten(*items[i], answers.written[i]);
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
