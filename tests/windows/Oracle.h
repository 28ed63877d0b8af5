#pragma once

// What the windows should post, worked out from the independent answer sheet,
// the marking rule written out again here, and what the test itself put on
// the pages; the program's own marking is never asked.

#include "KeyedAnswers.h"

#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <array>

namespace oracle {

inline constexpr int kQuestions = 15;
inline constexpr int kCapitalRows = 4;
inline constexpr int kWrittenItems = 11;
inline constexpr int kOptions = 4;
inline constexpr int kNone = -1;
inline constexpr int kCapitalPoints = 1;
inline constexpr int kWrittenPoints = 2;

using Chosen = std::array<int, kQuestions>;             // 0-based option, or kNone
using Capitals = std::array<QString, kCapitalRows>;     // what each box shows
using Written = std::array<QString, kWrittenItems>;     // what each field holds

using keyed::capital;
using keyed::capitalPrompt;
using keyed::formCount;
using keyed::writtenForm;

inline QString prompt()
{
    return capitalPrompt();
}

// 0-based, as the list and the radio groups count.
inline int keyedOption(int variant, int question)
{
    return keyed::sheet(variant).keyedPositions[std::size_t(question)] - 1;
}

// The marking forgives form, never knowledge. Worked out here from that rule
// alone: the text with its form taken away. White space is trimmed and
// collapsed; the Latin letters that look like Cyrillic ones are read as those;
// case goes, ё is е; every dash is a hyphen with no space beside it, and a run
// of them one; quotes around the text and end marks after it go; letters
// each with a full stop are the word of those letters; «г.», «г», «город» and
// «столица» before a name go.
inline QString withoutForm(const QString &text)
{
    static const QString latin = QStringLiteral("AaBCcEeHKMOoPpTXxy");
    static const QString cyrillic = QStringLiteral("АаВСсЕеНКМОоРрТХху");
    static const QString dashes = QStringLiteral("-\u2010\u2011\u2012\u2013\u2014\u2015\u2212");
    static const QString quotes = QStringLiteral("\"'`«»‘’‚‛“”„‟‹›");
    static const QString endMarks = QStringLiteral(".,!;…");
    QString read;
    for (QChar c : text) {
        if (latin.contains(c))
            c = cyrillic.at(latin.indexOf(c));
        else if (dashes.contains(c))
            c = QLatin1Char('-');
        read += c;
    }
    read = read.toLower().replace(QStringLiteral("ё"), QStringLiteral("е")).simplified();
    read.replace(QStringLiteral(" -"), QStringLiteral("-")).replace(QStringLiteral("- "), QStringLiteral("-"));
    read.replace(QRegularExpression(QStringLiteral("-{2,}")), QStringLiteral("-"));
    while (!read.isEmpty() && (quotes.contains(read.front()) || read.front() == QLatin1Char(' ')))
        read.remove(0, 1);
    while (!read.isEmpty() && (quotes.contains(read.back()) || endMarks.contains(read.back()) || read.back() == QLatin1Char(' ')))
        read.chop(1);
    // Where a word may start: the start, or after a space or a mark that joins names.
    static const QString wordStart = QStringLiteral("(?<![^ \\-,:;(/])");
    static const QRegularExpression dottedLetters(wordStart + QStringLiteral("(?:\\p{L}\\. ?)+\\p{L}\\.?(?!\\p{L})"));
    for (QRegularExpressionMatch m = dottedLetters.match(read); m.hasMatch(); m = dottedLetters.match(read, m.capturedStart())) {
        QString letters = m.captured();
        letters.remove(QRegularExpression(QStringLiteral("[. ]")));
        read.replace(m.capturedStart(), m.capturedLength(), letters);
    }
    static const QRegularExpression cityWord(wordStart + QStringLiteral("(?:г\\. ?|г |город |столица )(?=\\p{L})"));
    read.remove(cityWord);
    return read;
}

// The school abbreviations a student may write for words of the answers, and
// the words each stands for.
inline QStringList abbreviationReadings(const QString &word)
{
    static const QMap<QString, QStringList> table = {
        {QStringLiteral("гос"), {QStringLiteral("государство"), QStringLiteral("государства"),
                                 QStringLiteral("государственная"), QStringLiteral("государственное")}},
        {QStringLiteral("гос-во"), {QStringLiteral("государство")}},
        {QStringLiteral("гос-ва"), {QStringLiteral("государства")}},
        {QStringLiteral("межд"), {QStringLiteral("международная")}},
        {QStringLiteral("междунар"), {QStringLiteral("международная")}},
        {QStringLiteral("сауд"), {QStringLiteral("саудовская")}},
        {QStringLiteral("эконом"), {QStringLiteral("экономическая")}},
        {QStringLiteral("экон"), {QStringLiteral("экономическая")}},
    };
    return table.value(word);
}

// Every reading of a text without its form, its abbreviations written out
// (at most three of them; a text with more is read as written).
inline QStringList readings(const QString &read)
{
    static const QRegularExpression abbreviation(QStringLiteral(
        "(?<![^ (),/])(гос-во|гос-ва|гос|междунар|межд|сауд|эконом|экон)(?:(\\.)(?=\\p{L})|\\.|(?=$|[ (),/]))"));
    QStringList texts = {QString()};
    int from = 0;
    int found = 0;
    for (QRegularExpressionMatchIterator it = abbreviation.globalMatch(read); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (++found > 3)
            return {read};
        const QString before = read.mid(from, m.capturedStart() - from);
        QStringList next;
        for (const QString &text : texts) {
            for (const QString &word : abbreviationReadings(m.captured(1)))
                next << text + before + word + (m.capturedLength(2) ? QStringLiteral(" ") : QString());
        }
        texts = next;
        from = m.capturedEnd();
    }
    for (QString &text : texts)
        text += read.mid(from);
    return texts;
}

// A hyphen and a space are one in a whole answer (a term whose hyphen was
// left out is that term).
inline QString spaced(QString read)
{
    return read.replace(QLatin1Char('-'), QLatin1Char(' '));
}

// Variant 1's map items ask for a country and its capital.
inline bool asksCountryAndCapital(int variant, int item)
{
    return variant == 1 && item >= kWrittenItems - 4;
}

// Whether the text names both: joined by a dash, a comma, a colon, a
// semicolon or a slash, or with the second name in brackets after the first,
// in either order; or by a space alone, the country first.
inline bool namesCountryAndCapital(const QString &text, const QString &country, const QString &capital)
{
    const QString read = withoutForm(text);
    const auto names = [&](const QString &first, const QString &second, bool eitherOrder) {
        const QString a = first.trimmed();
        const QString b = second.trimmed();
        return (a == country && b == capital) || (eitherOrder && a == capital && b == country);
    };
    for (int at = 0; at < read.size(); ++at) {
        if (QStringLiteral("-,:;/").contains(read.at(at)) && names(read.left(at), read.mid(at + 1), true))
            return true;
        if (read.at(at) == QLatin1Char(' ') && names(read.left(at), read.mid(at + 1), false))
            return true;
    }
    const int open = read.lastIndexOf(QLatin1Char('('));
    return read.endsWith(QLatin1Char(')')) && open >= 0
        && names(read.left(open), read.mid(open + 1, read.size() - open - 2), true);
}

// The sheet's answers and abbreviations of a written item, without their form.
inline QStringList answersOf(int variant, int item)
{
    QStringList answers;
    for (int form = 0; form < formCount(variant, item); ++form)
        answers << spaced(withoutForm(writtenForm(variant, item, form)));
    return answers;
}

inline QStringList abbreviationsOf(int variant, int item)
{
    QStringList abbreviations;
    for (const char *text : keyed::sheet(variant).abbreviations[std::size_t(item)])
        abbreviations << spaced(withoutForm(QString::fromUtf8(text)));
    return abbreviations;
}

// One reading of a term or a country: an answer of the item; two of them,
// the second in brackets or after a slash; or an answer and the item's
// abbreviation beside it in brackets.
inline bool readsAsAnswer(const QString &read, const QStringList &answers, const QStringList &abbreviations)
{
    const auto answer = [&](const QString &part) { return answers.contains(spaced(part.trimmed())); };
    const auto abbreviation = [&](const QString &part) { return abbreviations.contains(spaced(part.trimmed())); };
    if (answer(read))
        return true;
    const int open = read.lastIndexOf(QLatin1Char('('));
    if (read.endsWith(QLatin1Char(')')) && open >= 0) {
        const QString first = read.left(open);
        const QString second = read.mid(open + 1, read.size() - open - 2);
        if ((answer(first) && (answer(second) || abbreviation(second))) || (abbreviation(first) && answer(second)))
            return true;
    }
    const QStringList halves = read.split(QLatin1Char('/'));
    return halves.size() == 2 && answer(halves[0]) && answer(halves[1]);
}

inline bool writtenAccepted(int variant, int item, const QString &text)
{
    if (asksCountryAndCapital(variant, item)) {
        for (int form = 0; form < formCount(variant, item); ++form) {
            const QStringList pair = withoutForm(writtenForm(variant, item, form)).split(QLatin1Char('-'));
            if (pair.size() == 2 && namesCountryAndCapital(text, pair[0], pair[1]))
                return true;
        }
        return false;
    }
    const QString read = withoutForm(text);
    if (read.isEmpty())
        return false;
    const QStringList answers = answersOf(variant, item);
    const QStringList abbreviations = abbreviationsOf(variant, item);
    for (const QString &reading : readings(read)) {
        if (readsAsAnswer(reading, answers, abbreviations))
            return true;
    }
    return false;
}

inline bool capitalAccepted(int variant, int row, const QString &text)
{
    return !withoutForm(text).isEmpty() && spaced(withoutForm(text)) == spaced(withoutForm(capital(variant, row)));
}

inline int partOnePoints(int variant, const Chosen &chosen)
{
    int points = 0;
    for (int q = 0; q < kQuestions; ++q)
        points += chosen[std::size_t(q)] == keyedOption(variant, q) ? 1 : 0;
    return points;
}

inline int partTwoPoints(int variant, const Capitals &capitals, const Written &written)
{
    int points = 0;
    for (int row = 0; row < kCapitalRows; ++row)
        points += capitalAccepted(variant, row, capitals[std::size_t(row)]) ? kCapitalPoints : 0;
    for (int item = 0; item < kWrittenItems; ++item)
        points += writtenAccepted(variant, item, written[std::size_t(item)]) ? kWrittenPoints : 0;
    return points;
}

// 39..41 is a 5, 34..38 a 4, 29..33 a 3, anything less a 2.
inline int grade(int total)
{
    if (total >= 39)
        return 5;
    if (total >= 34)
        return 4;
    if (total >= 29)
        return 3;
    return 2;
}

inline QString gradeText(int total)
{
    return QStringLiteral("Ваша оценка %1").arg(grade(total));
}

inline QString pointsText(int total)
{
    return QStringLiteral("(%1 баллов)").arg(total);
}

} // namespace oracle
