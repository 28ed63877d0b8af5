#pragma once

#include "ClassSummary.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace journal {

// What one item's answers were, among the attempts of one variant that
// handed in its part.
struct ItemAnalysis {
    // A typed answer of part two: the texts that are one in the marking's
    // form, the most frequent first.
    struct Group {
        QString shown;  // the text as typed most often in the group (the first seen of equals)
        QString normal; // the marking's one form; empty for a field left empty
        int count = 0;
        int right = 0;     // of count, marked right (by the marking or the teacher)
        int byTeacher = 0; // of right, by the teacher's decision
    };

    int item = 0; // 0..29
    int handedIn = 0;
    int right = 0;
    std::array<int, 5> options{}; // part one: no answer, then options 1..4
    QList<Group> groups;          // part two
    // The discrimination index (upper and lower 27 % by total, DESIGN.md);
    // none with fewer than four finished attempts.
    std::optional<double> discrimination;
};

// The class's totals of the finished attempts of a variant.
struct TotalsSpread {
    int finished = 0;
    double average = 0;
    double median = 0;
    double deviation = 0; // the population standard deviation
    int lowest = 0;
    int highest = 0;
};

QList<ItemAnalysis> analyzeItems(const QList<Counted> &attempts, int variant);
TotalsSpread totalsSpread(const QList<Counted> &attempts, int variant);

// The discrimination index of one item from the finished attempts' totals and
// whether each got the item right: the attempts ordered by total, highest
// first (equal totals in the order given); n = round(0.27 * N) attempts at the
// top and n at the bottom; D = (right among the top − right among the bottom) / n.
// None when n < 1 (fewer than two attempts) or N < 4.
std::optional<double> discriminationIndex(const QList<std::pair<int, bool>> &totalAndRight);

} // namespace journal
