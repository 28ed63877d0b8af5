#pragma once

// Helpers for writing the variant tables, so that every field is named where
// it is set. They are meant to run in constant expressions only: the accepted
// texts become digests there and never reach the program. A table that breaks
// a rule checked here (a question without exactly one keyed option among four,
// too many prompt lines or synonyms, an accepted answer that is empty, not
// UTF-8 or too long, a country and capital not written as two names) does not
// compile.

#include "ItemBank.h"

#include <initializer_list>

namespace content {

// A part-one question: its caption, then its four options in display order,
// the keyed one written with keyedOption().
class Question {
public:
    constexpr explicit Question(std::string_view caption) { m_question.caption = caption; }

    constexpr Question option(std::string_view text) const { return added(text, false); }
    constexpr Question keyedOption(std::string_view text) const { return added(text, true); }

    constexpr operator ChoiceQuestion() const
    {
        if (m_options != kOptionCount || !m_keyed)
            throw "a question has four options, one of them keyed";
        return m_question;
    }

private:
    constexpr Question added(std::string_view text, bool keyed) const
    {
        if (m_options == kOptionCount || (keyed && m_keyed))
            throw "a question has four options, one of them keyed";
        Question next = *this;
        if (keyed) {
            next.m_question.keyIndex = static_cast<int>(m_options);
            next.m_keyed = true;
        }
        next.m_question.options[next.m_options++] = text;
        return next;
    }

    ChoiceQuestion m_question{};
    std::size_t m_options = 0;
    bool m_keyed = false;
};

namespace detail {

// Adds the digest of an accepted answer, in its one form, to the key, unless
// an equal one is there already (several forms of an answer are one form).
// An abbreviation is added as one, right only in brackets beside the term.
template<std::size_t Capacity>
constexpr void addAccepted(AnswerKey<Capacity> &key, std::string_view text, bool abbreviation = false)
{
    const AnswerText normal = normalizedAnswer(text);
    if (!normal.valid || normal.size == 0 || normal.size > kLongestAnswer)
        throw "an accepted answer is UTF-8, not empty, and at most kLongestAnswer bytes";
    // A typed abbreviation is read as its words, so a key holds the words.
    if (hasSchoolAbbreviation(normal.view()))
        throw "an accepted answer is written out, not abbreviated";
    Digest digest{};
    if (abbreviation) {
        digest = abbreviationDigest(key.salt, hyphensAsSpaces(normal.view()).view());
    } else if (key.shape == AnswerShape::Words) {
        digest = answerDigest(key.salt, hyphensAsSpaces(normal.view()).view());
    } else {
        int pairs = 0;
        anyNamePair(normal.view(), [&](const NamePair &pair) {
            if (!pair.inOrder) {
                digest = namePairDigest(key.salt, pair.first, pair.second);
                ++pairs;
            }
            return false;
        });
        if (pairs != 1)
            throw "a country and its capital are two names joined once";
    }
    if (key.holds(digest))
        return;
    if (key.count == Capacity)
        throw "too many accepted answers";
    key.digests[key.count++] = digest;
}

} // namespace detail

// A row of task 1: the country shown, and the capital accepted for it.
class CapitalRow {
public:
    constexpr explicit CapitalRow(std::string_view country) { m_match.country = country; }

    constexpr CapitalRow acceptedCapital(std::string_view salt, std::string_view name) const
    {
        CapitalRow next = *this;
        next.m_match.acceptedCapital.salt = salt;
        detail::addAccepted(next.m_match.acceptedCapital, name);
        return next;
    }

    constexpr operator CapitalMatch() const { return m_match; }

private:
    CapitalMatch m_match{};
};

// The written forms of one accepted answer, e.g. as listed, all lower case and
// all upper case.
using AnswerForms = std::array<std::string_view, kFormsPerAnswer>;

// A written item of tasks 2 to 4.
class Written {
public:
    template<typename... Lines>
    constexpr Written prompt(Lines... text) const
    {
        static_assert(sizeof...(Lines) >= 1 && sizeof...(Lines) <= kMaxPromptLines);
        Written next = *this;
        next.m_item.prompt = PromptLines{{std::string_view(text)...}, sizeof...(Lines)};
        return next;
    }

    constexpr Written marker(std::string_view text) const
    {
        Written next = *this;
        next.m_item.marker = text;
        return next;
    }

    constexpr Written placeholder(std::string_view text) const
    {
        Written next = *this;
        next.m_item.placeholder = text;
        return next;
    }

    constexpr Written markDescription(std::string_view text) const
    {
        Written next = *this;
        next.m_item.markDescription = text;
        return next;
    }

    // The answer handed down with the item, in its forms.
    constexpr Written acceptedForms(std::string_view salt, const AnswerForms &forms) const
    {
        return withForms(salt, AnswerShape::Words, forms);
    }

    // The same for a map item answered with a country and its capital: each
    // form is the two names joined once (e.g. "Дания - Копенгаген"), and the
    // key takes them in either order, joined as anyNamePair reads them.
    constexpr Written acceptedCountryAndCapital(std::string_view salt, const AnswerForms &forms) const
    {
        return withForms(salt, AnswerShape::CountryAndCapital, forms);
    }

    // Other answers that are right by the course's own terms, accepted beside
    // the handed-down one; after it.
    template<typename... Texts>
    constexpr Written synonyms(Texts... text) const
    {
        static_assert(sizeof...(Texts) >= 1 && sizeof...(Texts) <= kMaxSynonyms);
        if (m_item.acceptedForms.count == 0)
            throw "synonyms follow the handed-down answer";
        Written next = *this;
        for (std::string_view synonym : {std::string_view(text)...})
            detail::addAccepted(next.m_item.acceptedForms, synonym);
        return next;
    }

    // Abbreviations of the term, right only in brackets after or before it
    // («Мировое хозяйство (МХ)»), never alone; after the answers.
    template<typename... Texts>
    constexpr Written abbreviations(Texts... text) const
    {
        static_assert(sizeof...(Texts) >= 1 && sizeof...(Texts) <= kMaxAbbreviations);
        if (m_item.acceptedForms.count == 0 || m_item.acceptedForms.shape != AnswerShape::Words)
            throw "abbreviations follow the handed-down answer of a term";
        Written next = *this;
        for (std::string_view abbreviation : {std::string_view(text)...})
            detail::addAccepted(next.m_item.acceptedForms, abbreviation, true);
        return next;
    }

    constexpr operator WrittenItem() const { return m_item; }

private:
    constexpr Written withForms(std::string_view salt, AnswerShape shape, const AnswerForms &forms) const
    {
        Written next = *this;
        AcceptedForms &key = next.m_item.acceptedForms;
        key.salt = salt;
        key.shape = shape;
        key.count = 0;
        for (std::string_view form : forms)
            detail::addAccepted(key, form);
        return next;
    }

    WrittenItem m_item{};
};

} // namespace content
