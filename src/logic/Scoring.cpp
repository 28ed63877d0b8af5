#include "Scoring.h"

#include <cassert>
#include <cstddef>

namespace logic {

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

// The points are the marks weighed: one item match decides both.
int ScorePartOne(const content::VariantContent &variant, const PartOneAnswers &answers)
{
    int points = 0;
    for (bool right : MarkPartOne(variant, answers))
        points += right ? kQuestionPoints : 0;
    return points;
}

int ScorePartTwo(const content::VariantContent &variant, const PartTwoAnswers &answers)
{
    const PartTwoMarks marks = MarkPartTwo(variant, answers);
    int points = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i])
            points += i < content::kCapitalRowCount ? kCapitalPoints : kWrittenItemPoints;
    }
    return points;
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
