/*
 * Drives an attempt from the start window through part one and part two and back, scoring on the
 * way. Each event is checked against m_state first, so a late or repeated one falls through
 * without effect. Accepted events score the answers, tell the observer if one is set, clear pages
 * and then switch windows through moveTo. Points build up per variant in m_scores, while m_outcome
 * gathers the same attempt for the observer.
 */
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

AttemptFlow::AttemptFlow(FlowView &view)
    : m_view(view)
{
}

void AttemptFlow::ContinueFromStart(std::optional<int> variant)
{
    // The empty variant is tested before it is read, and a number outside 1..kVariantCount is
    // refused before it can reach scoresOf.
    if (m_state != AttemptState::atStart() || !variant || !isVariant(*variant))
        return;
    const int v = *variant;
    scoresOf(v).partOneScore = 0;
    if (m_observer) {
        // Starts from a fresh outcome, so that answers and marks of the previous attempt cannot
        // show up in this one.
        m_outcome = AttemptOutcome{};
        m_outcome.variant = v;
        m_observer->attemptStarted(v);
    }
    moveTo(AttemptState::partOne(v));
}

void AttemptFlow::FinishPartOne(int variant, const PartOneAnswers &answers)
{
    if (m_state != AttemptState::partOne(variant))
        return;
    scorePartOne(variant, answers);
    // Must come before moveTo: m_state still names the part-one page here.
    m_view.clearPage(m_state);
    moveTo(AttemptState::partTwo(variant));
    // Neither part is passed, since part one is already in m_outcome and part two has just opened.
    // The observer gets the handed-in part as the attempt stands.
    tellSoFar(std::nullopt, std::nullopt);
}

void AttemptFlow::AnswersGiven(int variant, const PartOneAnswers &answers)
{
    if (m_state == AttemptState::partOne(variant))
        tellSoFar(answers, std::nullopt);
}

void AttemptFlow::AnswersGiven(int variant, const PartTwoAnswers &answers)
{
    if (m_state == AttemptState::partTwo(variant))
        tellSoFar(std::nullopt, answers);
}

// The answers of the part on screen join what was handed in, marked as they stand.
void AttemptFlow::tellSoFar(const std::optional<PartOneAnswers> &one, const std::optional<PartTwoAnswers> &two)
{
    if (!m_observer)
        return;
    // Works on a copy: answers still on screen must not enter m_outcome, which holds what was
    // handed in. If the attempt is abandoned later, they are therefore not in the final outcome.
    AttemptOutcome soFar = m_outcome;
    soFar.ending = AttemptOutcome::Ending::Unfinished;
    const content::VariantContent &content = content::ItemBank::variant(m_state.variant);
    if (one) {
        soFar.partOne = one;
        soFar.partOneMarks = MarkPartOne(content, *one);
        soFar.partOnePoints = ScorePartOne(content, *one);
    }
    if (two) {
        soFar.partTwo = two;
        soFar.partTwoMarks = MarkPartTwo(content, *two);
        soFar.partTwoPoints = ScorePartTwo(content, *two);
    }
    m_observer->answersGiven(soFar);
}

void AttemptFlow::FinishPartTwo(int variant, const PartTwoAnswers &answers)
{
    if (m_state != AttemptState::partTwo(variant))
        return;
    finishAttempt(variant, answers, false);
}

void AttemptFlow::TimeRanOut(int variant, const PartOneAnswers &answers)
{
    if (m_state != AttemptState::partOne(variant))
        return;
    // Part one is scored as if handed in, then an empty part two closes the attempt. The state
    // never passes through part two, so finishAttempt clears and hides the part-one page.
    scorePartOne(variant, answers);
    finishAttempt(variant, PartTwoAnswers{}, true);
}

void AttemptFlow::TimeRanOut(int variant, const PartTwoAnswers &answers)
{
    if (m_state != AttemptState::partTwo(variant))
        return;
    finishAttempt(variant, answers, true);
}

void AttemptFlow::scorePartOne(int variant, const PartOneAnswers &answers)
{
    const content::VariantContent &content = content::ItemBank::variant(variant);
    const int points = ScorePartOne(content, answers);
    // Adds to the 0 that ContinueFromStart set, so the sum is this attempt's part-one points.
    scoresOf(variant).partOneScore += points;
    if (m_observer) {
        m_outcome.partOne = answers;
        m_outcome.partOneMarks = MarkPartOne(content, answers);
        m_outcome.partOnePoints = points;
    }
}

// On the page shown (m_state), which is cleared and left for the start window.
void AttemptFlow::finishAttempt(int variant, const PartTwoAnswers &answers, bool timeRanOut)
{
    VariantScores &scores = scoresOf(variant);
    const content::VariantContent &content = content::ItemBank::variant(variant);
    const int points = ScorePartTwo(content, answers);
    // With 12 points from part one and 20 from part two the total is 32, and the grade and result
    // texts both follow from it.
    scores.total = scores.partOneScore + points;
    if (m_observer) {
        m_outcome.ending = AttemptOutcome::Ending::Finished;
        m_outcome.partTwo = answers;
        m_outcome.partTwoMarks = MarkPartTwo(content, answers);
        m_outcome.partTwoPoints = points;
        m_outcome.total = scores.total;
        m_outcome.grade = GradeFor(scores.total);
        m_outcome.timeRanOut = timeRanOut;
        m_observer->attemptEnded(m_outcome);
    }
    m_view.setResultTexts(ResultTexts(scores.total));
    m_view.clearPage(m_state);
    // Reset after the total has been used above; scores refers into m_scores, so from here
    // scores() reports zeros for this variant.
    scores = VariantScores{};
    moveTo(AttemptState::atStart());
}

void AttemptFlow::AbandonAttempt(int variant)
{
    // The stage needs its own test: at the start window the variant is 0, so a call with 0 would
    // pass the first comparison and reach scoresOf, which has no entry for it.
    if (m_state.variant != variant || m_state.stage == AttemptState::Stage::AtStart)
        return;
    if (m_observer) {
        // The rest of m_outcome stays as it was: part one is included if it was handed in, and
        // total and grade remain 0.
        m_outcome.ending = AttemptOutcome::Ending::Abandoned;
        m_observer->attemptEnded(m_outcome);
    }
    m_view.clearPage(AttemptState::partOne(variant));
    m_view.clearPage(AttemptState::partTwo(variant));
    // The start window must not show an earlier student's result as if it were this one's.
    m_view.setResultTexts(ResultText{});
    scoresOf(variant) = VariantScores{};
    moveTo(AttemptState::atStart());
}

VariantScores AttemptFlow::scores(int variant) const
{
    assert(isVariant(variant));
    return m_scores[std::size_t(variant - 1)];
}

VariantScores &AttemptFlow::scoresOf(int variant)
{
    assert(isVariant(variant));
    // Variants count from 1 and the array from 0, so variant 1 is entry 0.
    return m_scores[std::size_t(variant - 1)];
}

// The state changes before the switch, so that a window shown or hidden
// here already sees the flow in its new state.
void AttemptFlow::moveTo(AttemptState next)
{
    // Kept because m_state is overwritten before the old window is hidden.
    const AttemptState from = m_state;
    m_state = next;
    m_view.showWindow(next);
    m_view.hideWindow(from);
}

} // namespace logic
