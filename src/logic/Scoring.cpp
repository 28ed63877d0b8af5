#include "Scoring.h"

#include <cassert>
#include <cstddef>

namespace logic {

namespace {

constexpr int kCapitalPoints = 1;
constexpr int kWrittenItemPoints = 2;

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < low || next > high)
                return false;
            low = 0x80;
            high = 0xBF;
        }
        i += length;
    }
    return true;
}

// An empty text, the capital prompt, a text with a NUL or one that is not
// UTF-8 never earns a point, whatever the key.
bool canMatch(std::string_view text)
{
    return !text.empty() && text != kCapitalPrompt && text.find('\0') == std::string_view::npos
        && isValidUtf8(text);
}

template<std::size_t N>
bool matches(const content::AnswerKey<N> &key, const std::string &text)
{
    return canMatch(text) && key.accepts(text);
}

} // namespace

int ScorePartOne(const content::VariantContent &variant, const PartOneAnswers &answers)
{
    int points = 0;
    for (std::size_t i = 0; i < content::kQuestionCount; ++i) {
        if (answers.chosen[i] != kNoChoice && answers.chosen[i] == variant.questions[i].keyIndex)
            ++points;
    }
    return points;
}

int ScorePartTwo(const content::VariantContent &variant, const PartTwoAnswers &answers)
{
    int points = 0;
    for (std::size_t row = 0; row < content::kCapitalRowCount; ++row) {
        if (matches(variant.capitalMatches[row].acceptedCapital, answers.capitals[row]))
            points += kCapitalPoints;
    }

    const auto items = content::writtenItems(variant);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (matches(items[i]->acceptedForms, answers.written[i]))
            points += kWrittenItemPoints;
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
