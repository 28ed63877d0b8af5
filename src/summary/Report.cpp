/*
 * Turns records, their figures and the item bank into the texts a teacher reads: labels, answers,
 * endings, absences, a whole attempt as HTML, and its printout. The small text functions return
 * plain text, and attemptHtml combines them and does the escaping, so other users of these texts
 * must escape them for HTML themselves. Missing data has its own form, mostly a dash or an empty
 * string, so that it is not read as zero. Item numbers run from 0 through both parts, while
 * options and variants count from 1.
 */
#include "Report.h"

#include "ItemBank.h"
#include "Scoring.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>

#include <algorithm>

using journal::Figures;
using journal::JournalRecord;
using journal::kItemsPerPart;

namespace report {

namespace {

// The length is passed because a string_view need not end in a zero byte.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The limit includes the ellipsis: with 110, a longer text keeps its first 109 characters at most,
// less a space left at the cut.
QString shortened(QString text, int most = 110)
{
    text = text.simplified();
    return text.size() <= most ? text : text.left(most - 1).trimmed() + QStringLiteral("…");
}

QString timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

} // namespace

// Part one counts 1, 2, 3 and so on, and the first item of part two is «2.1».
QString itemLabel(int item)
{
    return item < kItemsPerPart ? QString::number(item + 1) : QStringLiteral("2.%1").arg(item - kItemsPerPart + 1);
}

QString itemText(int variant, int item)
{
    // Only the variant is checked here. The item is used as an index as it stands, so callers must
    // pass one that exists.
    if (variant < 1 || variant > content::kVariantCount)
        return {};
    const content::VariantContent &v = content::ItemBank::variant(variant);
    if (item < kItemsPerPart) {
        // Drops the caption's own number, as in «7. », since itemLabel supplies one. The pattern
        // is anchored, so numbers further on stay.
        static const QRegularExpression number(QStringLiteral("^\\s*\\d+\\.\\s*"));
        return shortened(fromView(v.questions[std::size_t(item)].caption).remove(number));
    }
    const std::size_t part = std::size_t(item - kItemsPerPart);
    // Part two starts with the capital rows, and the written items follow. Hence the row count is
    // taken off before indexing them.
    if (part < content::kCapitalRowCount)
        return QStringLiteral("Столица: ") + fromView(v.capitalMatches[part].country);
    const content::WrittenItem &written = *content::writtenItems(v)[part - content::kCapitalRowCount];
    if (written.prompt.count > 0) {
        QString prompt;
        for (std::size_t line = 0; line < written.prompt.count; ++line)
            prompt += fromView(written.prompt.lines[line]) + QLatin1Char(' ');
        // Without the paper's own number («2.1. »): the summary numbers the answers in its own way.
        static const QRegularExpression number(QStringLiteral("^\\s*\\d+\\.\\d+\\.\\s*"));
        return shortened(prompt.remove(number));
    }
    return QStringLiteral("Карта, метка ") + fromView(written.marker);
}

QString optionText(int variant, int item, int position)
{
    QString text = QStringLiteral("%1)").arg(position);
    // A position outside the options still gives its number, such as «7)», so an odd record shows
    // what it holds instead of reading past the list.
    if (variant >= 1 && variant <= content::kVariantCount && item >= 0 && item < kItemsPerPart && position >= 1
        && position <= int(content::kOptionCount))
        text += QLatin1Char(' ')
            + shortened(fromView(content::ItemBank::variant(variant).questions[std::size_t(item)].options[std::size_t(position - 1)]), 60);
    return text;
}

QString answerText(const JournalRecord &record, int item)
{
    if (item < kItemsPerPart) {
        // The record's lists may be shorter than the part; an item beyond their end reads as
        // unanswered.
        if (item >= record.partOne.size() || !record.partOne[item].position)
            return QStringLiteral("—");
        return optionText(record.variant, item, *record.partOne[item].position);
    }
    const int part = item - kItemsPerPart;
    // Text of spaces alone counts as no answer, but any other text is returned just as typed,
    // outer spaces included.
    if (part >= record.partTwo.size() || record.partTwo[part].text.trimmed().isEmpty())
        return QStringLiteral("—");
    return record.partTwo[part].text;
}

QString endingText(const JournalRecord &record)
{
    // Running out of time is said first, whatever ending the record has.
    if (record.timeRanOut)
        return QStringLiteral("время вышло");
    return record.ending == JournalRecord::Ending::Finished     ? QStringLiteral("завершена")
         : record.ending == JournalRecord::Ending::Unfinished ? QStringLiteral("не завершена")
                                                             : QStringLiteral("прервана");
}

qint64 leavingMs(const JournalRecord &record)
{
    qint64 total = 0;
    // A record without absence data also gives 0 here, so callers that must tell it from «never
    // left» check absences themselves.
    for (const JournalRecord::Absence &absence : record.absences.value_or(QList<JournalRecord::Absence>{}))
        total += absence.durationMs;
    return total;
}

QString duration(qint64 ms)
{
    // Rounds up to whole seconds, so even 1 ms shows as 0:01, and 61001 ms as 1:02. Minutes are
    // not split into hours: 65 minutes are 65:00. Two absences of 500 ms each show 0:01 and their
    // total also 0:01, so a list need not add up to its total.
    const qint64 seconds = (ms + 999) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString leavingText(const JournalRecord &record)
{
    // Three cases are kept apart: no data gives an empty text, no absences «0», and otherwise the
    // number with the total time, as in «2 (1:05)».
    if (!record.absences)
        return QString();
    if (record.absences->isEmpty())
        return QStringLiteral("0");
    return QStringLiteral("%1 (%2)").arg(record.absences->size()).arg(duration(leavingMs(record)));
}

QString leavingList(const JournalRecord &record)
{
    QStringList lines;
    for (const JournalRecord::Absence &absence : record.absences.value_or(QList<JournalRecord::Absence>{}))
        lines << absence.left.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" — ") + duration(absence.durationMs);
    return lines.join(QLatin1Char('\n'));
}

QString leavingSentence(const JournalRecord &record)
{
    if (!record.absences)
        return QString();
    if (record.absences->isEmpty())
        return QStringLiteral("На другие программы не переключался.");
    // Reuses the list made for several lines and joins it into one sentence, so both show the same
    // times.
    return QStringLiteral("Переключался на другие программы: %1 (всего %2).")
        .arg(leavingList(record).replace(QLatin1Char('\n'), QStringLiteral("; ")), duration(leavingMs(record)));
}

QString attemptHtml(const JournalRecord &record, const Figures &figures, const QStringList &flags)
{
    // A figure the attempt does not have is shown as a dash, not as 0 points.
    const auto number = [](const std::optional<int> &value) {
        return value ? QString::number(*value) : QStringLiteral("—");
    };
    // The name and class are escaped, or a «<» in them would be read as markup. Both go into one
    // arg call, which fills all places at once, so a «%2» inside a name stays text.
    QString html = QStringLiteral("<h3>%1, %2</h3>").arg(record.name.toHtmlEscaped(), record.className.toHtmlEscaped());
    html += QStringLiteral("<p>Вариант №%1. Начата %2, окончена %3, %4. Компьютер %5.</p>")
                .arg(record.variant)
                .arg(timeText(record.started), timeText(record.ended), endingText(record), record.computer.toHtmlEscaped());
    html += QStringLiteral("<p><b>Часть 1: %1 из %2, часть 2: %3 из %4, всего %5 из %6, оценка %7.</b>%8</p>")
                .arg(number(figures.partOne)).arg(logic::kMaxPartOnePoints)
                .arg(number(figures.partTwo)).arg(logic::kMaxPartTwoPoints)
                .arg(number(figures.total)).arg(logic::kMaxTotal)
                .arg(number(figures.grade))
                .arg(figures.recounted ? QStringLiteral(" Пересчитано учителем.") : QString());
    // Left out altogether when there is no absence data, as the sentence would be empty.
    if (record.absences)
        html += QStringLiteral("<p>%1</p>").arg(leavingSentence(record).toHtmlEscaped());
    if (!flags.isEmpty())
        html += QStringLiteral("<p>Проверка: %1.</p>").arg(flags.join(QStringLiteral("; ")).toHtmlEscaped());
    html += QStringLiteral("<table border='1' cellspacing='0' cellpadding='2' width='100%'>"
                           "<tr><th>№</th><th>Задание</th><th>Ответ ученика</th><th>Верно</th><th>Баллы</th></tr>");
    for (int item = 0; item < journal::kItemCount; ++item) {
        const Figures::Mark mark = figures.marks[std::size_t(item)];
        QString verdict = mark == Figures::NotHandedIn ? QStringLiteral("не сдана") : mark == Figures::Right ? QStringLiteral("да") : QStringLiteral("нет");
        // Replaces the plain verdict, while the points below still come from the mark alone.
        if (figures.byTeacher[std::size_t(item)])
            verdict = QStringLiteral("да, засчитано учителем");
        const int points = mark == Figures::Right ? journal::itemPoints(item) : 0;
        // The answer is the pupil's own text, so it is escaped and filled in by one call with the
        // others, as the name is above.
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td align='right'>%5</td></tr>")
                    .arg(itemLabel(item), itemText(record.variant, item).toHtmlEscaped(),
                         answerText(record, item).toHtmlEscaped(), verdict,
                         mark == Figures::NotHandedIn ? QStringLiteral("—") : QString::number(points));
    }
    html += QStringLiteral("</table>");
    return html;
}

void printDocument(QTextDocument &document, QPrinter &printer, bool onePage)
{
    // Set before the page is measured and before a painter opens the printer, as both depend on
    // it. The document's page size is changed too, and stays so for the caller.
    printer.setPageOrientation(QPageLayout::Portrait);
    if (!onePage) {
        // Laid out on a page of A4's proportions 900 wide, then scaled to the printer's page.
        const QSizeF page = printer.pageLayout().paintRect(QPageLayout::Point).size();
        // The height keeps the proportions of the printable area: 540 by 780 points give 900 by
        // 1300.
        document.setPageSize(QSizeF(900, 900 * page.height() / page.width()));
        document.print(&printer);
        return;
    }
    QPainter painter(&printer);
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Laid out at a screen-like width, then drawn scaled to the page: one page whatever its length.
    const qreal width = 700;
    document.setPageSize(QSizeF(width, 1e7));
    document.setTextWidth(width);
    // Read after the width is set, because the height depends on how the text wraps at that width.
    const QSizeF size = document.size();
    // The smaller ratio makes both sides fit. On a page of 4200 by 6000 pixels, a text of 700 by
    // 1400 gives 6 and about 4.29, so 4.29 is used; a short text is enlarged to the full width.
    const qreal scale = std::min(page.width() / size.width(), page.height() / size.height());
    painter.scale(scale, scale);
    document.drawContents(&painter);
}

QString inDocuments(QString fileName)
{
    // Slashes are replaced as well, so a class name like «9/1» becomes «9_1» and does not point
    // into a subfolder. Only the path is built here; no file is created.
    static const QRegularExpression notInAName(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    fileName.replace(notInAName, QStringLiteral("_"));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(fileName);
}

} // namespace report
