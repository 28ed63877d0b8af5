/*
 * Turns the counted attempts of one variant into figures: for an item its marks, chosen options,
 * grouped typed answers and discrimination, and for the variant the spread of totals. Everything
 * is worked out afresh from the arguments, and no state is kept between calls. An attempt counts
 * towards an item once that part is handed in, but towards discrimination and the spread only when
 * it has a total, so the two counts can differ.
 */
#include "ItemAnalysis.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace journal {

std::optional<double> discriminationIndex(const QList<std::pair<int, bool>> &totalAndRight)
{
    const int count = int(totalAndRight.size());
    const int n = int(std::lround(0.27 * count));
    // Four attempts give 0.27 * 4 = 1.08, so n = 1; ten give 2.7, so n = 3. From four up, n is at
    // most half the attempts, so none stands both at the top and at the bottom.
    if (count < 4 || n < 1)
        return std::nullopt;
    QList<std::pair<int, bool>> ordered = totalAndRight;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    int upper = 0, lower = 0;
    for (int i = 0; i < n; ++i) {
        upper += ordered[i].second ? 1 : 0;
        lower += ordered[count - 1 - i].second ? 1 : 0;
    }
    return double(upper - lower) / n;
}

QList<ItemAnalysis> analyzeItems(const QList<Counted> &attempts, int variant)
{
    QList<ItemAnalysis> items;
    for (int item = 0; item < kItemCount; ++item)
        items.append(ItemAnalysis());
    QList<const Counted *> finished;
    for (const Counted &attempt : attempts) {
        if (attempt.record->variant == variant && attempt.figures.total)
            finished << &attempt;
    }
    for (int item = 0; item < kItemCount; ++item) {
        ItemAnalysis &analysis = items[item];
        analysis.item = item;
        QHash<QString, qsizetype> groupOf;
        QList<QHash<QString, int>> spellings;
        for (const Counted &attempt : attempts) {
            const JournalRecord &r = *attempt.record;
            const Figures::Mark mark = attempt.figures.marks[std::size_t(item)];
            if (r.variant != variant || mark == Figures::NotHandedIn)
                continue;
            ++analysis.handedIn;
            const bool right = mark == Figures::Right;
            analysis.right += right ? 1 : 0;
            if (item < kItemsPerPart) {
                // A missing position goes to cell 0; the clamp keeps the index inside the five
                // cells whatever the record holds.
                ++analysis.options[std::size_t(std::clamp(r.partOne[item].position.value_or(0), 0, 4))];
                continue;
            }
            const QString &typed = r.partTwo[item - kItemsPerPart].text;
            const QString normal = normalText(typed);
            auto at = groupOf.constFind(normal);
            if (at == groupOf.constEnd()) {
                // The size before the append is the new group's index. The spellings list must
                // grow in the same step, as one index serves both.
                at = groupOf.insert(normal, analysis.groups.size());
                analysis.groups.append({typed.simplified(), normal, 0, 0, 0});
                spellings.append(QHash<QString, int>());
            }
            ItemAnalysis::Group &group = analysis.groups[*at];
            ++group.count;
            group.right += right ? 1 : 0;
            group.byTeacher += attempt.figures.byTeacher[std::size_t(item)] ? 1 : 0;
            QHash<QString, int> &spelled = spellings[*at];
            const int times = ++spelled[typed.simplified()];
            // Only a strictly higher count replaces the shown text. After «Нил», «нил», «нил», if
            // they are one group, the counts are 1 and 2, and «нил» takes over at the third.
            if (times > spelled.value(group.shown))
                group.shown = typed.simplified();
        }
        // Only after the last attempt: the indexes in groupOf hold for the order of insertion,
        // which this sort breaks.
        std::stable_sort(analysis.groups.begin(), analysis.groups.end(),
                         [](const ItemAnalysis::Group &a, const ItemAnalysis::Group &b) { return a.count > b.count; });
        QList<std::pair<int, bool>> totals;
        for (const Counted *attempt : finished)
            totals.append({*attempt->figures.total, attempt->figures.marks[std::size_t(item)] == Figures::Right});
        analysis.discrimination = discriminationIndex(totals);
    }
    return items;
}

TotalsSpread totalsSpread(const QList<Counted> &attempts, int variant)
{
    TotalsSpread spread;
    QList<int> totals;
    for (const Counted &attempt : attempts) {
        if (attempt.record->variant == variant && attempt.figures.total)
            totals << *attempt.figures.total;
    }
    spread.finished = int(totals.size());
    if (totals.isEmpty())
        return spread;
    std::sort(totals.begin(), totals.end());
    double sum = 0;
    for (int total : totals)
        sum += total;
    spread.average = sum / totals.size();
    // Needs the sorted list. For 10, 12, 15, 20 middle is 2 and the median (12 + 15) / 2.0 = 13.5.
    const qsizetype middle = totals.size() / 2;
    spread.median = totals.size() % 2 ? totals[middle] : (totals[middle - 1] + totals[middle]) / 2.0;
    double squares = 0;
    for (int total : totals)
        squares += (total - spread.average) * (total - spread.average);
    spread.deviation = std::sqrt(squares / totals.size());
    spread.lowest = totals.first();
    spread.highest = totals.last();
    return spread;
}

} // namespace journal
