#pragma once

#include "AnswerText.h"
#include "KeyDigest.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace content {

inline constexpr int kVariantCount = 3;
inline constexpr std::size_t kQuestionCount = 15;
inline constexpr std::size_t kOptionCount = 4;
inline constexpr std::size_t kCapitalRowCount = 4;
inline constexpr std::size_t kTermCount = 3;
inline constexpr std::size_t kDescriptionCount = 4;
inline constexpr std::size_t kMapItemCount = 4;
inline constexpr std::size_t kWrittenItemCount = kTermCount + kDescriptionCount + kMapItemCount;
inline constexpr std::size_t kFormsPerAnswer = 3;   // e.g. as listed, all lower case, all upper case
inline constexpr std::size_t kMaxSynonyms = 6;      // other right answers of an item
inline constexpr std::size_t kMaxAbbreviations = 1; // right only in brackets beside the term
inline constexpr std::size_t kMaxAcceptedAnswers = kFormsPerAnswer + kMaxSynonyms + kMaxAbbreviations;
inline constexpr std::size_t kMaxPromptLines = 5;

// Every text is UTF-8.

struct ChoiceQuestion {
    std::string_view caption;                          // begins with "1. " ... "15. "
    std::array<std::string_view, kOptionCount> options; // in display order
    int keyIndex = 0;                                  // 0..3
};

// How an accepted answer is compared with a typed one, both in their one
// form (AnswerText.h).
enum class AnswerShape {
    Words,             // the whole text
    CountryAndCapital, // two names, in either order, read as anyNamePair reads them
};

// The digest of a term's abbreviation, right only in brackets beside the term
// («МЭИ» in «Международная экономическая интеграция (МЭИ)»), never alone.
constexpr Digest abbreviationDigest(std::string_view salt, std::string_view text)
{
    detail::Sha256 hash;
    hash.add(salt);
    hash.add(std::string_view("\1", 1));
    hash.add(text);
    return hash.finish();
}

// The digest of two names of a CountryAndCapital answer, in this order.
constexpr Digest namePairDigest(std::string_view salt, std::string_view first, std::string_view second)
{
    detail::Sha256 hash;
    hash.add(salt);
    hash.add(std::string_view("\0", 1));
    hash.add(first);
    hash.add("-");
    hash.add(second);
    return hash.finish();
}

// An answer key: the digests of the accepted answers in their one form,
// salted by the item.
template<std::size_t Capacity>
struct AnswerKey {
    std::string_view salt;
    AnswerShape shape = AnswerShape::Words;
    std::array<Digest, Capacity> digests{};
    std::size_t count = 0; // the digests in use, from the first; no two equal

    constexpr bool holds(const Digest &digest) const
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (digests[i] == digest)
                return true;
        }
        return false;
    }

    // A text in its one form, read as a whole answer of Words shape (a
    // hyphen is a space there: hyphensAsSpaces).
    constexpr bool holdsWords(std::string_view normal) const
    {
        return holds(answerDigest(salt, hyphensAsSpaces(normal).view()));
    }
    constexpr bool holdsAbbreviation(std::string_view normal) const
    {
        return holds(abbreviationDigest(salt, hyphensAsSpaces(normal).view()));
    }

    // True when text, brought to its one form, is one of the accepted
    // answers: as written or with its school abbreviations written out; on a
    // Words item also two of its right names, or a right name and its
    // abbreviation in brackets; on a CountryAndCapital item the two names,
    // however anyNamePair reads them.
    constexpr bool accepts(std::string_view text) const
    {
        const AnswerText normal = normalizedAnswer(text);
        if (!normal.valid)
            return false;
        if (shape == AnswerShape::CountryAndCapital) {
            return anyNamePair(normal.view(), [this](const NamePair &pair) {
                return holds(namePairDigest(salt, pair.first, pair.second))
                    || (!pair.inOrder && holds(namePairDigest(salt, pair.second, pair.first)));
            });
        }
        return anyAbbreviationReading(normal.view(), [this](std::string_view reading) {
            return holdsWords(reading)
                || anyTwoNames(reading, [this](std::string_view first, std::string_view second, bool bracketed) {
                       return (holdsWords(first) && (holdsWords(second) || (bracketed && holdsAbbreviation(second))))
                           || (bracketed && holdsAbbreviation(first) && holdsWords(second));
                   });
        });
    }
};

using AcceptedForms = AnswerKey<kMaxAcceptedAnswers>;
using AcceptedCapital = AnswerKey<1>;

struct CapitalMatch {
    std::string_view country;         // as shown
    AcceptedCapital acceptedCapital;  // one of the variant's capitalChoices
};

struct PromptLines {
    std::array<std::string_view, kMaxPromptLines> lines{};
    std::size_t count = 0;

    constexpr std::string_view first() const { return lines[0]; }
    constexpr std::string_view last() const { return lines[count - 1]; }
};

struct WrittenItem {
    PromptLines prompt;               // terms and descriptions; none for map items
    std::string_view marker;          // map items only: the text shown beside the field
    std::string_view placeholder;     // shown in the empty field as a hint; never an answer
    // Map items only: where the mark stands on the map, in words, as a sighted
    // student sees it; never the country's name, capital or people.
    std::string_view markDescription;
    AcceptedForms acceptedForms;
};

struct VariantContent {
    int number = 0;
    std::string_view label;
    std::string_view partOneHeading;
    std::array<ChoiceQuestion, kQuestionCount> questions;

    std::string_view partTwoHeading;
    std::string_view capitalTaskHeading;
    std::string_view countryColumnCaption;
    std::string_view capitalColumnCaption;
    std::array<std::string_view, kCapitalRowCount> capitalChoices;
    std::array<CapitalMatch, kCapitalRowCount> capitalMatches;
    std::string_view termTaskHeading;
    std::array<WrittenItem, kTermCount> terms;
    std::string_view descriptionTaskHeading;
    std::array<WrittenItem, kDescriptionCount> descriptions;
    std::string_view mapTaskHeading;
    std::string_view mapPicture;  // resource name of the map, e.g. ":/assets/map1.png"
    std::array<WrittenItem, kMapItemCount> mapItems;
};

class ItemBank {
public:
    // 1 <= number <= kVariantCount. Any other number stops the program.
    static const VariantContent &variant(int number);
};

// The written items in the order their answers are read: 2.1-2.3, 3.1-3.4,
// then the map items in marker order.
std::array<const WrittenItem *, kWrittenItemCount> writtenItems(const VariantContent &variant);

// The texts shared by all three variants.
inline constexpr std::string_view kPartOneHeading =
    "Часть 1. Задания с выбором одного правильного ответа.";
inline constexpr std::string_view kCapitalTaskHeading =
    "1. Установите соответствие между страной и ее столицей:";
inline constexpr std::string_view kTermTaskHeading = "2. Определите термины:";
// Begins with the Cyrillic letter Ze, as the test has always printed it.
inline constexpr std::string_view kDescriptionTaskHeading = "З. Определите страну по ее описанию:";

} // namespace content
