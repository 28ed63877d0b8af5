#pragma once

// Helpers for writing the variant tables, so that every field is named where
// it is set. They are meant to run in constant expressions only: the accepted
// texts become digests there and never reach the program. A table that breaks
// a rule checked here (a question without exactly one keyed option among four,
// too many prompt lines or accepted forms) does not compile.

#include "ItemBank.h"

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

// A row of task 1: the country shown, and the capital accepted for it.
class CapitalRow {
public:
    constexpr explicit CapitalRow(std::string_view country) { m_match.country = country; }

    constexpr CapitalRow acceptedCapital(std::string_view salt, std::string_view name) const
    {
        CapitalRow next = *this;
        next.m_match.acceptedCapital.salt = salt;
        next.m_match.acceptedCapital.digests[0] = answerDigest(salt, name);
        next.m_match.acceptedCapital.count = 1;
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

    constexpr Written acceptedForms(std::string_view salt, const AnswerForms &answer) const
    {
        return withForms(salt, std::array<AnswerForms, 1>{answer});
    }

    constexpr Written acceptedForms(std::string_view salt, const AnswerForms &answer,
                                    const AnswerForms &otherAnswer) const
    {
        return withForms(salt, std::array<AnswerForms, 2>{answer, otherAnswer});
    }

    constexpr operator WrittenItem() const { return m_item; }

private:
    template<std::size_t Answers>
    constexpr Written withForms(std::string_view salt, const std::array<AnswerForms, Answers> &answers) const
    {
        static_assert(Answers * kFormsPerAnswer <= kMaxAcceptedForms);
        Written next = *this;
        AcceptedForms &key = next.m_item.acceptedForms;
        key.salt = salt;
        key.count = 0;
        for (const AnswerForms &forms : answers) {
            for (std::string_view form : forms)
                key.digests[key.count++] = answerDigest(salt, form);
        }
        return next;
    }

    WrittenItem m_item{};
};

} // namespace content
