#pragma once

#include "Answers.h"

#include <array>
#include <string>
#include <string_view>

namespace logic {

inline constexpr int kQuestionPoints = 1;
inline constexpr int kCapitalPoints = 1;
inline constexpr int kWrittenItemPoints = 2;

inline constexpr int kMaxPartOnePoints = int(content::kQuestionCount) * kQuestionPoints;
inline constexpr int kMaxPartTwoPoints =
    int(content::kCapitalRowCount) * kCapitalPoints + int(content::kWrittenItemCount) * kWrittenItemPoints;
inline constexpr int kMaxTotal = kMaxPartOnePoints + kMaxPartTwoPoints;

// What the capital boxes show until the student chooses or types something.
inline constexpr std::string_view kCapitalPrompt = "Выберите из списка";

struct ResultText {
    std::string points; // "(N баллов)"
    std::string grade;  // "Ваша оценка N"
};

// Whether a text (UTF-8) earns a written item or a capital row: brought to
// its one form (content/AnswerText.h), it is one of the accepted answers,
// read as ItemBank.h's AnswerKey reads it. The form is forgiven (white space,
// case, ё, dashes, Latin look-alike letters, quotes and end marks, «г.» before
// a capital, school abbreviations, a left-out hyphen, two right names at once,
// and on a country-and-capital item how the two names are joined), never a
// letter of the answer itself.
bool AcceptsWritten(const content::WrittenItem &item, std::string_view text);
bool AcceptsCapital(const content::CapitalMatch &row, std::string_view text);

// Right or wrong for each item, in the order of the answers: the fifteen
// questions; the four capital rows, then the eleven written items.
using PartOneMarks = std::array<bool, content::kQuestionCount>;
using PartTwoMarks = std::array<bool, content::kCapitalRowCount + content::kWrittenItemCount>;
PartOneMarks MarkPartOne(const content::VariantContent &variant, const PartOneAnswers &answers);
PartTwoMarks MarkPartTwo(const content::VariantContent &variant, const PartTwoAnswers &answers);

// The marks weighed: one point per question marked right (0..kMaxPartOnePoints);
// one per capital row and two per written item marked right (0..kMaxPartTwoPoints).
int ScorePartOne(const content::VariantContent &variant, const PartOneAnswers &answers);
int ScorePartTwo(const content::VariantContent &variant, const PartTwoAnswers &answers);

// 0 <= total <= kMaxTotal. Returns 2..5.
int GradeFor(int total);

// 0 <= total <= kMaxTotal.
ResultText ResultTexts(int total);

} // namespace logic
