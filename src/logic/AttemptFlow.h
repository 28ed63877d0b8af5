#pragma once

#include "Answers.h"

#include <optional>
#include <string>

namespace content {
class ItemBank;
}

namespace logic {

// A window as the flow names it: the start window, or part one or part two of
// a variant.
struct Window {
    enum class Kind { Start, PartOne, PartTwo };

    Kind kind = Kind::Start;
    int variant = 0; // 1..3 for the pages, 0 for the start window

    static constexpr Window start() { return {Kind::Start, 0}; }
    static constexpr Window partOne(int variant) { return {Kind::PartOne, variant}; }
    static constexpr Window partTwo(int variant) { return {Kind::PartTwo, variant}; }

    constexpr bool operator==(const Window &other) const
    {
        return kind == other.kind && variant == other.variant;
    }
    constexpr bool operator!=(const Window &other) const { return !(*this == other); }
};

// What the flow asks of the window layer. It owns this interface; the window
// layer implements it.
class FlowView {
public:
    virtual ~FlowView() = default;

    // Makes the window visible and active.
    virtual void showWindow(Window window) = 0;
    virtual void hideWindow(Window window) = 0;
    // Takes every answer off a page: no option chosen, no capital, no text.
    virtual void clearPage(Window page) = 0;
    virtual void setResultTexts(const std::string &grade, const std::string &points) = 0;
};

// The points of the attempt of one variant under way.
struct VariantScores {
    int partOneScore = 0; // 0..15
    int total = 0;        // 0..41, meaningful only while a result is posted
};

// The order of an attempt: start window, part one, part two, result. Every
// switch shows the window to come before it hides the window to go, so one
// window is always visible. An event that is not valid in the current state
// changes nothing.
class AttemptFlow {
public:
    enum class Stage { AtStart, PartOne, PartTwo };

    struct State {
        Stage stage = Stage::AtStart;
        int variant = 0; // 1..3 except AtStart

        bool operator==(const State &other) const
        {
            return stage == other.stage && variant == other.variant;
        }
    };

    AttemptFlow(const content::ItemBank &bank, FlowView &view);

    // The start window's button, with the variant chosen there (1..3), or none.
    void ContinueFromStart(std::optional<int> variant);
    // The part-one page of variant v hands over its answers.
    void FinishPartOne(int variant, const PartOneAnswers &answers);
    // The part-two page of variant v hands over its answers; posts the result.
    void FinishPartTwo(int variant, const PartTwoAnswers &answers);
    // The student closed a page of variant v and confirmed: back to the start
    // window with both pages of v cleared and both result texts emptied.
    void AbandonAttempt(int variant);

    State state() const { return m_state; }
    // 1 <= variant <= 3.
    VariantScores scores(int variant) const;

private:
    VariantScores &scoresOf(int variant);
    void switchWindows(Window from, Window to);

    const content::ItemBank &m_bank;
    FlowView &m_view;
    State m_state;
    VariantScores m_scores[content::kVariantCount];
};

} // namespace logic
