#pragma once

#include "Answers.h"
#include "ItemBank.h"

#include <array>
#include <optional>

namespace logic {

struct ResultText;

// Where an attempt stands: at the start window, or on part one or part two
// of a variant. It also names the one window that shows there.
struct AttemptState {
    enum class Stage { AtStart, PartOne, PartTwo };

    Stage stage = Stage::AtStart;
    int variant = 0; // 1..kVariantCount on the pages, 0 at the start window

    static constexpr AttemptState atStart() { return {Stage::AtStart, 0}; }
    static constexpr AttemptState partOne(int variant) { return {Stage::PartOne, variant}; }
    static constexpr AttemptState partTwo(int variant) { return {Stage::PartTwo, variant}; }

    constexpr bool operator==(const AttemptState &other) const
    {
        return stage == other.stage && variant == other.variant;
    }
    constexpr bool operator!=(const AttemptState &other) const { return !(*this == other); }
};

// What the flow asks of the window layer. The window layer implements it;
// only the flow calls it, so no window is shown or hidden behind its back.
class FlowView {
public:
    virtual ~FlowView() = default;

private:
    friend class AttemptFlow;

    // Makes the window of that state visible and active.
    virtual void showWindow(AttemptState window) = 0;
    virtual void hideWindow(AttemptState window) = 0;
    // Takes every answer off a page: no option chosen, no capital, no text.
    virtual void clearPage(AttemptState page) = 0;
    virtual void setResultTexts(const ResultText &texts) = 0;
};

// How an attempt ended, for a journal of attempts: what was handed in, the
// marks of each item, and the points. A part not handed in has no answers.
// Unfinished: an attempt under way, with the answers given so far in the part
// on screen (marked and counted as they stand).
struct AttemptOutcome {
    enum class Ending { Finished, Abandoned, Unfinished };

    int variant = 0;
    Ending ending = Ending::Finished;
    std::optional<PartOneAnswers> partOne;
    std::array<bool, content::kQuestionCount> partOneMarks{};
    std::optional<PartTwoAnswers> partTwo;
    std::array<bool, content::kCapitalRowCount + content::kWrittenItemCount> partTwoMarks{};
    int partOnePoints = 0; // meaningful when partOne is handed in
    int partTwoPoints = 0; // meaningful when partTwo is handed in
    int total = 0;         // finished attempts only
    int grade = 0;         // 2..5, finished attempts only
    bool timeRanOut = false; // finished because the time limit was reached
};

// Told of each attempt as it starts, as each answer is given, and as it ends;
// optional. attemptEnded comes before the result is posted or the start
// window returns.
class AttemptObserver {
public:
    virtual ~AttemptObserver() = default;
    virtual void attemptStarted(int variant) = 0;
    // The attempt as it stands (Ending::Unfinished): after each answer given,
    // and once part one is handed in.
    virtual void answersGiven(const AttemptOutcome &soFar) { (void)soFar; }
    virtual void attemptEnded(const AttemptOutcome &outcome) = 0;
};

// The points of the attempt of one variant under way.
struct VariantScores {
    int partOneScore = 0; // 0..15
    int total = 0;        // 0..41, meaningful only while a result is posted
};

// The order of an attempt: start window, part one, part two, result. Every
// switch shows the window to come before it hides the window to go, so one
// window is always visible. An event that is not valid in the current state
// changes nothing. The variants' content comes from the item bank.
class AttemptFlow {
public:
    explicit AttemptFlow(FlowView &view);

    // The start window's button, with the variant chosen there, or none.
    void ContinueFromStart(std::optional<int> variant);
    // The part-one page of variant v hands over its answers.
    void FinishPartOne(int variant, const PartOneAnswers &answers);
    // The part-two page of variant v hands over its answers; posts the result.
    void FinishPartTwo(int variant, const PartTwoAnswers &answers);
    // The page of variant v on screen holds these answers now (a choice made,
    // a field left, text typed): told to the observer; nothing else changes.
    void AnswersGiven(int variant, const PartOneAnswers &answers);
    void AnswersGiven(int variant, const PartTwoAnswers &answers);
    // The student closed a page of variant v and confirmed: back to the start
    // window with both pages of v cleared and both result texts emptied.
    void AbandonAttempt(int variant);
    // The attempt's time limit was reached on a page of variant v: the attempt
    // ends as though the student had pressed the page's button and then
    // "Готово" on an empty part two, with what the page holds as answers.
    void TimeRanOut(int variant, const PartOneAnswers &answers);
    void TimeRanOut(int variant, const PartTwoAnswers &answers);

    // nullptr: none. The observer outlives the flow or is unset first.
    void setObserver(AttemptObserver *observer) { m_observer = observer; }

    AttemptState state() const { return m_state; }
    // 1 <= variant <= kVariantCount.
    VariantScores scores(int variant) const;

private:
    VariantScores &scoresOf(int variant);
    void scorePartOne(int variant, const PartOneAnswers &answers);
    void finishAttempt(int variant, const PartTwoAnswers &answers, bool timeRanOut);
    void moveTo(AttemptState next);
    void tellSoFar(const std::optional<PartOneAnswers> &one, const std::optional<PartTwoAnswers> &two);

    FlowView &m_view;
    AttemptState m_state;
    std::array<VariantScores, content::kVariantCount> m_scores{};
    AttemptObserver *m_observer = nullptr;
    AttemptOutcome m_outcome; // of the attempt under way, while an observer is set
};

} // namespace logic
