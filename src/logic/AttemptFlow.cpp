#include "AttemptFlow.h"

#include "ItemBank.h"
#include "Scoring.h"

#include <cassert>

namespace logic {

namespace {

bool isVariant(int variant)
{
    return variant >= 1 && variant <= content::kVariantCount;
}

} // namespace

AttemptFlow::AttemptFlow(const content::ItemBank &bank, FlowView &view)
    : m_bank(bank)
    , m_view(view)
{
}

void AttemptFlow::ContinueFromStart(std::optional<int> variant)
{
    if (m_state.stage != Stage::AtStart || !variant || !isVariant(*variant))
        return;
    const int v = *variant;
    scoresOf(v).partOneScore = 0;
    m_state = {Stage::PartOne, v};
    switchWindows(Window::start(), Window::partOne(v));
}

void AttemptFlow::FinishPartOne(int variant, const PartOneAnswers &answers)
{
    if (!(m_state == State{Stage::PartOne, variant}))
        return;
    scoresOf(variant).partOneScore += ScorePartOne(m_bank.variant(variant), answers);
    m_view.clearPage(Window::partOne(variant));
    m_state = {Stage::PartTwo, variant};
    switchWindows(Window::partOne(variant), Window::partTwo(variant));
}

void AttemptFlow::FinishPartTwo(int variant, const PartTwoAnswers &answers)
{
    if (!(m_state == State{Stage::PartTwo, variant}))
        return;
    VariantScores &scores = scoresOf(variant);
    scores.total = scores.partOneScore + ScorePartTwo(m_bank.variant(variant), answers);
    const ResultText texts = ResultTexts(scores.total);
    m_view.setResultTexts(texts.grade, texts.points);
    m_view.clearPage(Window::partTwo(variant));
    scores = VariantScores{};
    m_state = {Stage::AtStart, 0};
    switchWindows(Window::partTwo(variant), Window::start());
}

void AttemptFlow::AbandonAttempt(int variant)
{
    if (m_state.variant != variant || m_state.stage == Stage::AtStart)
        return;
    const Window page = m_state.stage == Stage::PartOne ? Window::partOne(variant)
                                                        : Window::partTwo(variant);
    m_view.clearPage(Window::partOne(variant));
    m_view.clearPage(Window::partTwo(variant));
    // The start window must not show an earlier student's result as if it were this one's.
    m_view.setResultTexts({}, {});
    scoresOf(variant) = VariantScores{};
    m_state = {Stage::AtStart, 0};
    switchWindows(page, Window::start());
}

VariantScores AttemptFlow::scores(int variant) const
{
    assert(isVariant(variant));
    return m_scores[variant - 1];
}

VariantScores &AttemptFlow::scoresOf(int variant)
{
    assert(isVariant(variant));
    return m_scores[variant - 1];
}

// The state is updated before the switch, so that a window shown or hidden
// here already sees the flow in its new state.
void AttemptFlow::switchWindows(Window from, Window to)
{
    m_view.showWindow(to);
    m_view.hideWindow(from);
}

} // namespace logic
