/*
 * Runs answers through the scoring core and compares the points, marks and grade that come back
 * with figures set down in tables. Each test slot is paired with a _data function: that one names
 * the columns and adds rows, then the slot runs once a row and fetches the values back by column
 * name. Typed text takes a longer path, shared by two slots: capitalRow and writtenRow add it in
 * the layout that addColumns declares, and checkRow puts it alone into an otherwise empty part
 * two. There the verdict on the single answer, the score and the marks must all agree with the
 * row's points.
 */
#include "ItemBank.h"
#include "KeyedAnswers.h"
#include "Scoring.h"

#include <QtTest>

#include <algorithm>

using namespace logic;

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot ending in _data is not a test of its own; it is called before the slot whose name it
// extends, so the two names must change together.
class TestScoring : public QObject {
    Q_OBJECT

private slots:
    void grades_data();
    void grades();
    void fullMarks_data();
    void fullMarks();
    void partOne_data();
    void partOne();
    void marking_data();
    void marking();
    void teachersList_data();
    void teachersList();
};

// The totals are the two ends of each grade's band, so a boundary moved by one point fails a row:
// 0 to 28 gives 2, 29 to 33 gives 3, 34 to 38 gives 4, and 39 to 41 gives 5.
void TestScoring::grades_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("grade");
    // The caption in brackets keeps the same form of the noun for each number, as the rows for 33
    // and 41 show.
    QTest::addColumn<QString>("points");

    QTest::addRow("0") << 0 << 2 << "(0 баллов)";
    QTest::addRow("28") << 28 << 2 << "(28 баллов)";
    QTest::addRow("29") << 29 << 3 << "(29 баллов)";
    QTest::addRow("33") << 33 << 3 << "(33 баллов)";
    QTest::addRow("34") << 34 << 4 << "(34 баллов)";
    QTest::addRow("38") << 38 << 4 << "(38 баллов)";
    QTest::addRow("39") << 39 << 5 << "(39 баллов)";
    QTest::addRow("41") << 41 << 5 << "(41 баллов)";
}

void TestScoring::grades()
{
    QFETCH(int, total);
    QFETCH(int, grade);
    QFETCH(QString, points);

    // QCOMPARE leaves the function at the first mismatch, so a wrong grade is reported before the
    // texts are looked at.
    QCOMPARE(GradeFor(total), grade);
    const ResultText texts = ResultTexts(total);
    // The core hands out std::string holding UTF-8; it becomes a QString so that a failure prints
    // readable Cyrillic.
    QCOMPARE(QString::fromStdString(texts.points), points);
    QCOMPARE(QString::fromStdString(texts.grade), QString("Ваша оценка %1").arg(grade));
}

// The tables here use 15, 26 and 41 as plain numbers, so a change of the maxima stops the build
// instead of leaving rows that no longer reach the top. The 26 is four capitals at 1 point and
// eleven written items at 2: 4 + 22.
static_assert(kMaxPartOnePoints == 15 && kMaxPartTwoPoints == 26 && kMaxTotal == 41);

// Every answer the sheet lists for an item, its handed-down forms and its
// synonyms, on every item at once (an item with fewer gives its first).
void TestScoring::fullMarks_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("form");
    for (int variant = 1; variant <= content::kVariantCount; ++variant) {
        // Finds the longest list of forms in this variant, which sets how many rows it gets. If
        // the longest had five forms, an item with two would be tried on its second in row 2 and
        // on its first in rows 1, 3, 4 and 5.
        int most = 0;
        for (int item = 0; item < int(content::kWrittenItemCount); ++item)
            most = std::max(most, keyed::formCount(variant, item));
        for (int form = 0; form < most; ++form)
            QTest::addRow("variant %d, answer %d", variant, form + 1) << variant << form;
    }
}

// Part one does not depend on the form, so its check is repeated unchanged in each row of a
// variant; only part two takes the form index.
void TestScoring::fullMarks()
{
    QFETCH(int, variant);
    QFETCH(int, form);
    const auto &content = content::ItemBank::variant(variant);
    QCOMPARE(ScorePartOne(content, keyed::partOne(variant)), 15);
    QCOMPARE(ScorePartTwo(content, keyed::partTwo(variant, form)), 26);
    // Nothing answered earns nothing.
    QCOMPARE(ScorePartOne(content, PartOneAnswers{}), 0);
    // Default-made answers must score zero, which also proves that an untouched field does not
    // happen to match a key.
    QCOMPARE(ScorePartTwo(content, PartTwoAnswers{}), 0);
}

void TestScoring::partOne_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QVector<int>>("chosen"); // one-based positions, 0 for none
    QTest::addColumn<int>("points");

    const QVector<int> none(15, 0);
    // Takes the list by value and returns the changed copy, so none stays all zeros for the next
    // row and calls can be nested. Questions count from one: with(none, 5, 4) writes 4 at index 4.
    auto with = [](QVector<int> list, int question, int position) {
        list[question - 1] = position;
        return list;
    };
    QTest::addRow("nothing chosen") << 1 << none << 0;
    // This row and the next share a question and differ in the position, so a scorer that counted
    // whatever was chosen would fail the second.
    QTest::addRow("variant 1 question 1 keyed") << 1 << with(none, 1, 2) << 1;
    QTest::addRow("variant 1 question 1 not keyed") << 1 << with(none, 1, 1) << 0;
    // Position 1 reaches the scorer as index 0, so this row proves that a zero index counts as a
    // choice and is not taken for an empty one.
    QTest::addRow("variant 2 question 14 at the key") << 2 << with(none, 14, 1) << 1;
    QTest::addRow("variant 2 question 14 at position 2") << 2 << with(none, 14, 2) << 0;
    QTest::addRow("variant 3 questions 5 and 14 both count")
        << 3 << with(with(none, 5, 4), 14, 4) << 2;
    // Question 15 is the last entry, index 14; a loop that stopped one short would lose this
    // point.
    QTest::addRow("variant 3 question 15 last") << 3 << with(none, 15, 3) << 1;
}

void TestScoring::partOne()
{
    QFETCH(int, variant);
    QFETCH(QVector<int>, chosen);
    QFETCH(int, points);
    PartOneAnswers answers;
    // Turns the table's one-based positions into the zero-based ones the scorer takes: 2 becomes
    // 1, and the 0 for no choice becomes -1.
    for (int i = 0; i < chosen.size(); ++i)
        answers.chosen[std::size_t(i)] = chosen[i] - 1;
    QCOMPARE(ScorePartOne(content::ItemBank::variant(variant), answers), points);
}

namespace {

// A row of the marking table: the text typed into a capital box (row 1..4)
// or a written item's field (0..10 in answer order), and what it earns.
void capitalRow(const QString &name, int variant, int row, const QByteArray &text, int points)
{
    // The name goes in as an argument to "%s" because addRow reads its first parameter as a printf
    // format, and a percent sign in a name would be misread. The 0 after the row number merely
    // fills the writtenItem column; checkRow ignores it when the capital row is above zero.
    QTest::addRow("%s", qPrintable(name)) << variant << row << 0 << text << points;
}

// The 0 in the capital column is what tells checkRow that the text belongs to a written item, so
// item 0 is a real item here and not a blank.
void writtenRow(const QString &name, int variant, int item, const QByteArray &text, int points)
{
    QTest::addRow("%s", qPrintable(name)) << variant << 0 << item << text << points;
}

// Answers travel as bytes, not as QString, so that a row can also hold text that is not valid
// UTF-8.
QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Builds the string from a whole code point, so a value above U+FFFF would become a surrogate pair
// and not be cut short.
QString codePoint(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// Names a character that would be invisible or ambiguous in a test log. The number is padded to
// four digits and only the digits are upper-cased: 0xA0 gives "00a0", then "U+00A0".
QString hex(char32_t c)
{
    return QStringLiteral("U+") + QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

// The written items in answer order.
constexpr int kTerm1 = 0, kTerm2 = 1, kTerm3 = 2;
// The values are positions in both the written answers and the list from writtenItems, so they
// must follow the bank's order: three terms, four descriptions, four map marks, eleven in all.
constexpr int kDescription1 = 3, kDescription2 = 4, kDescription3 = 5, kDescription4 = 6;
constexpr int kMap1 = 7, kMap2 = 8, kMap3 = 9, kMap4 = 10;

} // namespace

namespace {

// What the marking table and the teacher's list check of every row.
void checkRow()
{
    // QFETCH declares a local variable named after the column, so these names and types must match
    // addColumns exactly. Inside this function capitalRow is therefore the fetched number and
    // hides the helper of that name.
    QFETCH(int, variant);
    QFETCH(int, capitalRow);
    QFETCH(int, writtenItem);
    QFETCH(QByteArray, answer);
    QFETCH(int, points);

    const content::VariantContent &content = content::ItemBank::variant(variant);
    // Built with an explicit length so that a NUL inside the answer reaches the scorer; from the
    // pointer alone the string would end there and the row with a NUL would be tested as the plain
    // word.
    const std::string text(answer.constData(), std::size_t(answer.size()));
    PartTwoAnswers answers;
    // Capital rows count from one, with 0 kept for "not a capital", hence the minus one on the
    // index.
    if (capitalRow > 0) {
        answers.capitals[std::size_t(capitalRow - 1)] = text;
        QCOMPARE(AcceptsCapital(content.capitalMatches[std::size_t(capitalRow - 1)], text), points > 0);
    } else {
        answers.written[std::size_t(writtenItem)] = text;
        // Before :: the compiler looks up only namespaces and types, so content:: still means the
        // namespace although a local variable has the same name. The entries of writtenItems are
        // pointers, hence the dereference.
        QCOMPARE(AcceptsWritten(*content::writtenItems(content)[std::size_t(writtenItem)], text), points > 0);
    }
    // The other fields are empty and earn nothing, so the total of the whole part is what this one
    // answer earned.
    QCOMPARE(ScorePartTwo(content, answers), points);
    // The marks are the points: the journal's per-item marks add up to them.
    const PartTwoMarks marks = MarkPartTwo(content, answers);
    // A right answer sets exactly one mark whether it is worth 1 point or 2, and a refused one
    // sets none. Counting over all the marks also catches a mark set on some other item.
    QCOMPARE(int(std::count(marks.begin(), marks.end(), true)), points > 0 ? 1 : 0);
}

// The order is the contract with capitalRow and writtenRow, which stream their values by position.
// A value of another type than its column makes Qt Test abort.
void addColumns()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("capitalRow");  // 1..4, or 0 for a written item
    QTest::addColumn<int>("writtenItem"); // 0..10 in answer order
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("points");
}

} // namespace

// Typed text -> points, through the scoring core, a row a case, grouped by
// the rule it shows. Form is forgiven, knowledge is not.
void TestScoring::marking_data()
{
    // Columns have to exist before the first row is added.
    addColumns();

    // Spaces: none at either end; an inner run of any white space is one space.
    writtenRow("spaces: as handed down", 1, kDescription1, "Япония", 2);
    writtenRow("spaces: trailing", 1, kDescription1, "Япония ", 2);
    writtenRow("spaces: leading", 1, kDescription1, " Япония", 2);
    // The bytes C2 A0 are the no-break space, U+00A0, in UTF-8.
    writtenRow("spaces: tab before, no-break space after", 1, kDescription1, "\tЯпония\xC2\xA0", 2);
    writtenRow("spaces: doubled inner", 1, kTerm2, "Территория  государства", 2);
    // Space, tab, no-break space and space again make one run of four characters, which has to
    // count as a single space.
    writtenRow("spaces: a run of mixed ones inside", 1, kTerm2, "Территория \t\xC2\xA0 государства", 2);
    capitalRow("spaces: capital with trailing space", 2, 4, "Вашингтон ", 1);
    // The Unicode White_Space characters, each alone inside and at both ends.
    const char32_t whiteSpace[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680,
                                   0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007,
                                   0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    // Each character is tried alone, so one missing from the scorer's set fails under its own
    // name. The one text covers both rules: the character must vanish at the ends and act as a
    // space between the words.
    for (char32_t c : whiteSpace) {
        const QString space = codePoint(c);
        writtenRow(QStringLiteral("spaces: %1 inside and around").arg(hex(c)), 1, kTerm2,
                   utf8(space + QStringLiteral("Территория") + space + QStringLiteral("государства") + space), 2);
    }
    // Runs of space are shortened, not removed: the words of an answer must stay apart.
    writtenRow("spaces: missing where the answer has one", 1, kTerm2, "Территориягосударства", 0);
    // E2 80 8B is U+200B, which Unicode does not class as White_Space. It stays in the text as a
    // foreign character and spoils the match.
    writtenRow("spaces: a zero-width space is no space", 1, kTerm2, "Территория\xE2\x80\x8Bгосударства", 0);
    // Once trimmed this is the empty answer, which must match nothing.
    writtenRow("spaces: nothing but spaces", 1, kDescription1, " \t ", 0);

    // Case: none, in the answer fields and the capital boxes alike.
    capitalRow("case: capital typed lower case", 1, 1, "париж", 1);
    capitalRow("case: capital typed upper case", 1, 4, "БРАЗИЛИА", 1);
    capitalRow("case: capital in mixed case", 3, 1, "мЕХИКО", 1);
    writtenRow("case: lower", 1, kDescription1, "япония", 2);
    writtenRow("case: mixed", 1, kDescription1, "яПОНИЯ", 2);
    writtenRow("case: Saudi arabia", 2, kMap1, "Саудовская аравия", 2);
    writtenRow("case: nTR", 3, kTerm2, "нТР", 2);
    writtenRow("case: revolution with capitalised words", 3, kTerm2, "Научно-Техническая Революция", 2);

    // ё is е.
    writtenRow("yo: for ye", 1, kTerm3, "Ресурсообёспеченность", 2);
    writtenRow("yo: capital Ё for Е", 1, kTerm3, "РЕСУРСООБЁСПЕЧЕННОСТЬ", 2);
    // This row and the next give both spellings of one synonym, so the folding has to cover the
    // bank's text as well as the typed one, whichever spelling the bank holds.
    writtenRow("yo: synonym with ё as the bank writes it", 3, kDescription2, "Соединённое Королевство", 2);
    writtenRow("yo: synonym with е", 3, kDescription2, "Соединенное Королевство", 2);

    // Dashes: every one is a hyphen, and spaces around it do not matter.
    writtenRow("dashes: bare hyphen", 1, kMap1, "Дания-Копенгаген", 2);
    writtenRow("dashes: spaced hyphen", 1, kMap1, "Дания - Копенгаген", 2);
    writtenRow("dashes: spaced em dash", 1, kMap1, "Дания — Копенгаген", 2);
    writtenRow("dashes: en dash in a term", 3, kTerm2, "Научно–техническая революция", 2);
    writtenRow("dashes: spaced hyphen in a term", 3, kTerm2, "Научно - техническая революция", 2);
    const char32_t dashes[] = {U'-', 0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2015, 0x2212};
    // Two rows for each dash: bare between country and capital, where it separates two names, and
    // spaced inside a term, where it is a hyphen within one.
    for (char32_t c : dashes) {
        writtenRow(QStringLiteral("dashes: %1 between country and capital").arg(hex(c)), 1, kMap2,
                   utf8(QStringLiteral("Норвегия") + codePoint(c) + QStringLiteral("Осло")), 2);
        writtenRow(QStringLiteral("dashes: %1 spaced in a term").arg(hex(c)), 3, kTerm2,
                   utf8(QStringLiteral("научно ") + codePoint(c) + QStringLiteral(" техническая революция")), 2);
    }
    // Hyphen and space stand for each other, in this direction and, two rows down, in the other.
    // Something must still separate the words, so the run-together spelling between them earns
    // nothing.
    writtenRow("dashes: a space for the hyphen", 3, kTerm2, "Научно техническая революция", 2);
    writtenRow("dashes: the hyphen left out, words run together", 3, kTerm2, "Научнотехническая революция", 0);
    writtenRow("dashes: a hyphen for a space", 1, kTerm2, "Территория-государства", 2);
    writtenRow("dashes: doubled", 1, kMap1, "Дания--Копенгаген", 2);

    // Latin letters that look like Cyrillic ones are read as those.
    writtenRow("look-alikes: HTP", 3, kTerm2, "HTP", 2);
    // Only the first two letters are Latin here, so a word mixing both alphabets is read letter by
    // letter.
    capitalRow("look-alikes: Mexико", 3, 1, "Mexико", 1);
    writtenRow("look-alikes: Япoния", 1, kDescription1, "Япoния", 2);
    // Each letter, put for its Cyrillic twin in the first answer of the sheet that has it.
    const QString latin = QStringLiteral("AaBCcEeHKMOoPpTXxy");
    // The two strings run in parallel: the letter at one index is the twin of the letter at the
    // same index in the other, so additions must go into both at the same place.
    const QString cyrillic = QStringLiteral("АаВСсЕеНКМОоРрТХху");
    // Searches variants, items and handed-down forms in that order and stops all three loops at
    // the first answer holding the letter, which gives one row a letter. The search respects case,
    // so capital and small letters find their own answers.
    for (int letter = 0; letter < latin.size(); ++letter) {
        bool found = false;
        for (int variant = 1; variant <= content::kVariantCount && !found; ++variant) {
            for (int item = 0; item < int(content::kWrittenItemCount) && !found; ++item) {
                for (int form = 0; form < keyed::kHandedDownForms && !found; ++form) {
                    QString text = keyed::writtenForm(variant, item, form);
                    if (!text.contains(cyrillic.at(letter)))
                        continue;
                    found = true;
                    // Replaces each occurrence in the local copy, not just the first.
                    text.replace(cyrillic.at(letter), latin.at(letter));
                    writtenRow(QStringLiteral("look-alikes: Latin %1 in %2").arg(latin.at(letter)).arg(text),
                               variant, item, utf8(text), 2);
                }
            }
        }
        // Without this check a letter that occurs in no handed-down answer would add no row and go
        // untested without a sign.
        QVERIFY2(found, qPrintable(QString(cyrillic.at(letter))));
    }
    // The Latin n resembles no Cyrillic letter of the list, so it stays a wrong letter.
    writtenRow("look-alikes: a Latin letter with no Cyrillic twin", 1, kDescription1, "Япоnия", 0);

    // One final full stop does not matter.
    writtenRow("full stop: Португалия.", 3, kDescription4, "Португалия.", 2);
    writtenRow("full stop: Анклав.", 1, kTerm1, "Анклав.", 2);
    writtenRow("full stop: after a space", 1, kTerm1, "Анклав .", 2);
    writtenRow("full stop: then a space", 1, kTerm1, "Анклав. ", 2);
    capitalRow("full stop: after a capital", 1, 1, "Париж.", 1);
    writtenRow("full stop: after a country and capital", 1, kMap1, "Дания - Копенгаген.", 2);
    // A second closing stop is forgiven as well.
    writtenRow("full stop: two", 1, kTerm1, "Анклав..", 2);
    // Stops are dropped at the end of the text, not wherever they occur, so a word broken by one
    // is still misspelt.
    writtenRow("full stop: inside the word", 1, kTerm1, "Анк.лав", 0);
    // With its stop taken away nothing is left, and nothing earns nothing.
    writtenRow("full stop: alone", 1, kTerm1, ".", 0);

    // Country and capital: joined by a dash, a comma or a colon, or the
    // capital in brackets, in either order; all or nothing.
    writtenRow("pair: comma", 1, kMap4, "Финляндия, Хельсинки", 2);
    writtenRow("pair: comma without a space", 1, kMap3, "Швеция,Стокгольм", 2);
    writtenRow("pair: colon", 1, kMap3, "Швеция: Стокгольм", 2);
    writtenRow("pair: capital in brackets", 1, kMap1, "Дания (Копенгаген)", 2);
    writtenRow("pair: brackets without a space", 1, kMap1, "Дания(Копенгаген)", 2);
    writtenRow("pair: country in brackets", 1, kMap1, "Копенгаген (Дания)", 2);
    writtenRow("pair: capital first", 1, kMap2, "Осло - Норвегия", 2);
    writtenRow("pair: capital first, comma", 1, kMap4, "Хельсинки, Финляндия", 2);
    writtenRow("pair: lower case, en dash, full stop", 1, kMap3, "швеция – стокгольм.", 2);
    // There is no single point for half a pair: the rows below pay 0 for a missing part, a wrong
    // part, a repeated part or a part too many.
    writtenRow("pair: the country alone", 1, kMap1, "Дания", 0);
    writtenRow("pair: the capital alone", 1, kMap1, "Копенгаген", 0);
    writtenRow("pair: the country and a dash", 1, kMap1, "Дания -", 0);
    writtenRow("pair: a wrong capital", 1, kMap1, "Дания - Осло", 0);
    // A true pair, but the one that kMap2 asks for; each mark on the map is judged against its own
    // country.
    writtenRow("pair: another mark's answer", 1, kMap1, "Норвегия - Осло", 0);
    writtenRow("pair: the country twice", 1, kMap1, "Дания - Дания", 0);
    writtenRow("pair: a third name", 1, kMap1, "Дания - Копенгаген - Осло", 0);
    // The field's hint has the shape of a pair, two words joined by a dash, so the names
    // themselves must be compared and not just the form.
    writtenRow("pair: the hint in the empty field", 1, kMap1, "Страна — столица", 0);
    writtenRow("pair: the hint as it once read", 1, kMap1, "Страна - Столица", 0);
    writtenRow("pair: a misspelt capital", 1, kMap1, "Дания - Копенгагин", 0);

    // Second right answers, beside the handed-down ones.
    const struct {
        int variant;
        int item;
        // UTF-8 bytes, which is why the row's name goes through fromUtf8 while the answer is
        // passed on unchanged.
        const char *text;
    } synonyms[] = {
        {1, kTerm1, "Эксклав"},
        {1, kTerm2, "Государственная территория"},
        {1, kTerm3, "Обеспеченность ресурсами"},
        {1, kTerm3, "Обеспеченность природными ресурсами"},
        {1, kTerm3, "Ресурсная обеспеченность"},
        {2, kTerm1, "Экономическая интеграция"},
        {2, kTerm1, "Международная интеграция"},
        {2, kTerm2, "Унитарное"},
        {2, kTerm2, "Унитарное устройство"},
        {2, kTerm2, "Унитарное государственное устройство"},
        {2, kTerm3, "Миграция населения"},
        {2, kMap3, "Бирма"},
        {3, kTerm1, "Право на самоопределение"},
        {3, kTerm1, "Право наций на самоопределение"},
        {3, kTerm1, "Право народов на самоопределение"},
        {3, kTerm2, "Научно-техническая революция"},
        {3, kTerm3, "Всемирное хозяйство"},
        {3, kTerm3, "Мировая экономика"},
        {3, kDescription2, "Соединённое Королевство Великобритании и Северной Ирландии"},
    };
    // The variant is part of the row's name so that a failure can be traced to its entry in the
    // table.
    for (const auto &synonym : synonyms) {
        writtenRow(QStringLiteral("synonym: %1 (variant %2)").arg(QString::fromUtf8(synonym.text)).arg(synonym.variant),
                   synonym.variant, synonym.item, synonym.text, 2);
    }
    // Case is ignored for synonyms just as it is for the main answers.
    writtenRow("synonym: in upper case", 2, kMap3, "БИРМА", 2);
    // The same words earn 2 points on kTerm3 in the table above: a synonym belongs to one item and
    // is not shared between them.
    writtenRow("synonym: on another item", 1, kTerm2, "Обеспеченность ресурсами", 0);
    // Right for kTerm1 of variant 1, but the same field of variant 2 asks for another term.
    writtenRow("synonym: exclave on variant 2", 2, kTerm1, "Эксклав", 0);
    writtenRow("synonym: handed-down answer still right", 2, kTerm2, "Унитарное государство", 2);

    // Knowledge is not forgiven: spelling, another answer, half an answer.
    writtenRow("refused: a letter too many", 1, kDescription1, "Японияя", 0);
    writtenRow("refused: a letter missing", 3, kDescription3, "Швеци", 0);
    writtenRow("refused: England for the United Kingdom", 3, kDescription2, "Англия", 0);
    writtenRow("refused: Switzerland on variant 3", 3, kDescription3, "Швейцария", 0);
    // The refused word contains the whole of "миграция", so answers must be compared entire; a
    // search for the right word inside the typed text would accept it.
    writtenRow("refused: emigration for migration", 2, kTerm3, "Эмиграция", 0);
    writtenRow("refused: two countries", 1, kDescription1, "Япония Китай", 0);
    writtenRow("refused: a word of the answer missing", 1, kTerm2, "Территория", 0);
    writtenRow("refused: Japan on another item", 1, kDescription2, "Япония", 0);
    // Six Cyrillic letters take 12 bytes and the NUL is the 13th. The length is given because
    // QByteArray would otherwise stop at the NUL and hold the right answer.
    writtenRow("refused: Japan with a NUL", 1, kDescription1, QByteArray("Япония\0", 13), 0);
    // 0xDF opens a two-byte sequence in UTF-8 and 0xEF cannot continue it, so the text is
    // malformed from its first byte on.
    writtenRow("refused: not UTF-8", 1, kDescription1, QByteArray("\xDF\xEF\xEE\xED\xE8\xFF"), 0); // Japan in cp1251
    writtenRow("refused: empty", 1, kDescription1, "", 0);
    // Differs from the capital Бразилиа in the last letter only.
    capitalRow("refused: a country in a capital box", 1, 4, "Бразилия", 0);
    capitalRow("refused: the row's own country", 1, 1, "Франция", 0);
    // Each box is checked against its own row, so a capital that is right elsewhere in the task
    // does not count.
    capitalRow("refused: the capital of another row", 1, 1, "Берн", 0);
    capitalRow("refused: the capital prompt", 1, 1, keyed::kCapitalPrompt, 0);
    capitalRow("refused: an empty capital box", 1, 2, "", 0);
    writtenRow("accepted: Sweden on variant 3", 3, kDescription3, "Швеция", 2);
    // Sweden and Switzerland change places between variants 2 and 3 in the same field, and each is
    // refused where the other is asked for.
    writtenRow("accepted: Switzerland on variant 2", 2, kDescription3, "Швейцария", 2);
}

void TestScoring::marking()
{
    // A failed QCOMPARE in checkRow returns from checkRow alone, not from this slot, so nothing
    // that relies on its success may follow the call.
    checkRow();
}

// A teacher's list of what a student who knows writes, kind by kind, on
// every variant where the kind applies, and of what stays refused. Written
// out here, not worked out from the bank.
void TestScoring::teachersList_data()
{
    addColumns();
    // For written items only, hence the fixed 2 points. Capital boxes are worth 1 and call
    // capitalRow directly, spelling the kind out in the name.
    const auto knows = [](const char *kind, int variant, int item, const QString &text) {
        writtenRow(QStringLiteral("knows, %1: %2 (variant %3)").arg(QString::fromUtf8(kind), text).arg(variant),
                   variant, item, utf8(text), 2);
    };
    const auto refused = [](const char *kind, int variant, int item, const QString &text) {
        writtenRow(QStringLiteral("refused, %1: %2 (variant %3)").arg(QString::fromUtf8(kind), text).arg(variant),
                   variant, item, utf8(text), 0);
    };

    // The country's full official name (the official Russian list of the
    // world's countries), for every country answer; ё and е alike.
    const struct {
        int variant;
        int item;
        const char *name;
    } officialNames[] = {
        {1, kDescription2, "Королевство Марокко"},
        {1, kDescription3, "Греческая Республика"},
        {1, kDescription4, "Королевство Норвегия"},
        {2, kDescription2, "Республика Исландия"},
        {2, kDescription3, "Швейцарская Конфедерация"},
        {2, kDescription4, "Республика Колумбия"},
        {2, kMap1, "Королевство Саудовская Аравия"},
        {2, kMap2, "Республика Ангола"},
        {2, kMap3, "Республика Союза Мьянма"},
        {2, kMap3, "Союз Мьянма"},      // former official names, as Бирма is the former short one
        {2, kMap3, "Бирманский Союз"},
        {2, kMap4, "Многонациональное Государство Боливия"},
        {2, kMap4, "Республика Боливия"}, // until 2009, in the textbooks' tables
        {3, kDescription1, "Мексиканские Соединённые Штаты"},
        {3, kDescription1, "Мексиканские Соединенные Штаты"},
        {3, kDescription2, "Соединенное Королевство Великобритании и Северной Ирландии"},
        {3, kDescription3, "Королевство Швеция"},
        {3, kDescription4, "Португальская Республика"},
        {3, kMap1, "Республика Колумбия"},
        {3, kMap2, "Республика Перу"},
        {3, kMap3, "Многонациональное Государство Боливия"},
        {3, kMap3, "Республика Боливия"},
        {3, kMap4, "Республика Чили"},
    };
    // The country's name alone is enough for these items. The map marks of variant 1 want a
    // capital too, so their official names are tried with one in the loop further down.
    for (const auto &official : officialNames)
        knows("official name", official.variant, official.item, QString::fromUtf8(official.name));

    // Variant 1's map: a capital written as schools teach, the pair with
    // another plain separator, the country's official name.
    const struct {
        int item;
        const char *country;
        const char *official;
        const char *capital;
    } pairs[] = {
        {kMap1, "Дания", "Королевство Дания", "Копенгаген"},
        {kMap2, "Норвегия", "Королевство Норвегия", "Осло"},
        {kMap3, "Швеция", "Королевство Швеция", "Стокгольм"},
        {kMap4, "Финляндия", "Финляндская Республика", "Хельсинки"},
    };
    // The country fills %1 and the capital %2, by number and not by place, so "г. %2 (%1)" gives
    // "г. Копенгаген (Дания)". Ten forms for four pairs make 40 rows.
    const QStringList pairForms = {"%1 - г. %2", "%1, г.%2", "%1 - столица %2", "%1 - город %2", "%1 %2",
                                   "%1/%2", "%1--%2", "%1; %2", "г. %2 (%1)", "%1 — г %2."};
    for (const auto &pair : pairs) {
        const QString country = QString::fromUtf8(pair.country);
        const QString capital = QString::fromUtf8(pair.capital);
        for (const QString &form : pairForms)
            knows("capital as schools teach", 1, pair.item, form.arg(country, capital));
        knows("official name", 1, pair.item, QStringLiteral("%1 - %2").arg(QString::fromUtf8(pair.official), capital));
        knows("official name", 1, pair.item, QStringLiteral("%1 - г. %2").arg(QString::fromUtf8(pair.official), capital));
        // The next three rows hold the looser forms to the all-or-nothing rule: neither the word
        // for city nor the official name makes up for the missing half.
        refused("half an answer", 1, pair.item, country);
        refused("half an answer", 1, pair.item, QStringLiteral("г. ") + capital);
        refused("half an answer", 1, pair.item, QString::fromUtf8(pair.official));
        // "Дания Копенгаген" is accepted through the form "%1 %2", but "Копенгаген Дания" is not.
        // Turning the pair round takes a visible separator, such as the dash in "Осло - Норвегия".
        refused("a space joins in order only", 1, pair.item, capital + QLatin1Char(' ') + country);
    }
    // Task 1's boxes take a typed capital as schools write it, in every variant.
    for (int variant = 1; variant <= content::kVariantCount; ++variant) {
        // Here rows count from zero, as keyed::capital takes them, while the table's column counts
        // from one; hence row + 1 in both calls.
        for (int row = 0; row < int(content::kCapitalRowCount); ++row) {
            const QString capital = keyed::capital(variant, row);
            capitalRow(QStringLiteral("knows, capital as schools teach: г. %1 (variant %2)").arg(capital).arg(variant),
                       variant, row + 1, utf8(QStringLiteral("г. ") + capital), 1);
            capitalRow(QStringLiteral("knows, capital as schools teach: город %1 (variant %2)").arg(capital).arg(variant),
                       variant, row + 1, utf8(QStringLiteral("город ") + capital), 1);
        }
    }

    // Ordinary abbreviations of notes and atlases.
    knows("abbreviation", 1, kTerm2, "территория гос-ва");
    knows("abbreviation", 1, kTerm2, "Территория гос.");
    // One abbreviation stands for two words: the noun in "Территория гос." and the adjective here,
    // matching the two full forms accepted for this term.
    knows("abbreviation", 1, kTerm2, "Гос. территория");
    knows("abbreviation", 2, kTerm1, "межд. экономическая интеграция");
    knows("abbreviation", 2, kTerm1, "Международная эконом. интеграция");
    knows("abbreviation", 2, kTerm1, "Межд. экон. интеграция");
    knows("abbreviation", 2, kTerm1, "Междунар. экономическая интеграция");
    knows("abbreviation", 2, kTerm2, "унитарное гос-во");
    knows("abbreviation", 2, kTerm2, "Унитарное гос.");
    knows("abbreviation", 2, kTerm2, "Унитарное гос. устройство");
    knows("abbreviation", 2, kMap1, "Сауд. Аравия");
    // A stop inside an abbreviation parts the words even with no space after it.
    knows("abbreviation", 2, kMap1, "Сауд.Аравия");
    // Stops between initials are accepted although one inside an ordinary word, as in "Анк.лав",
    // is not.
    knows("abbreviation", 3, kTerm2, "Н.Т.Р.");
    knows("abbreviation", 3, kTerm2, "Н. Т. Р.");
    knows("abbreviation", 3, kTerm2, "Эпоха Н.Т.Р.");

    // Both right names at once, however spaced; a term beside its
    // abbreviation in brackets.
    knows("both names", 1, kTerm1, "анклав (эксклав)");
    knows("both names", 1, kTerm1, "Эксклав(анклав)");
    knows("both names", 1, kTerm1, "анклав/эксклав");
    knows("both names", 2, kMap3, "Мьянма(Бирма)");
    knows("both names", 2, kMap3, "Бирма(Мьянма)");
    knows("both names", 2, kMap3, "Мьянма ( Бирма )");
    knows("both names", 2, kMap3, "Мьянма (Бирма)");
    knows("both names", 2, kMap3, "Мьянма / Бирма");
    // A former official name may stand beside a former short one; the two need not be of the same
    // kind.
    knows("both names", 2, kMap3, "Союз Мьянма (Бирма)");
    knows("both names", 3, kTerm2, "НТР (научно-техническая революция)");
    knows("both names", 3, kTerm2, "Научно-техническая революция (НТР)");
    knows("both names", 3, kDescription2, "Великобритания (Соединённое Королевство)");
    // The initials are accepted next to the full term, on either side of the bracket. Alone they
    // earn nothing, as the refused rows at the end show.
    knows("term and abbreviation", 2, kTerm1, "Международная экономическая интеграция (МЭИ)");
    knows("term and abbreviation", 2, kTerm1, "МЭИ (Международная экономическая интеграция)");
    knows("term and abbreviation", 2, kTerm1, "Межд. экономическая интеграция (МЭИ)");
    knows("term and abbreviation", 3, kTerm3, "Мировое хозяйство (МХ)");
    knows("term and abbreviation", 3, kTerm3, "МХ(мировое хозяйство)");

    // Quotes, or stray marks at the end, on every variant.
    const QStringList marked = {"\"%1\"", "«%1»", "%1..", "%1!", "%1…", "%1,", "„%1“", "%1;", "«%1».", "'%1'"};
    // One item of each kind, a term, a description and a map mark, with ten forms each: 30 rows a
    // variant. In variant 1 the map mark is a pair, so there the quotes enclose country and
    // capital together.
    for (int variant = 1; variant <= content::kVariantCount; ++variant) {
        for (int item : {kTerm1, kDescription1, kMap1}) {
            const QString answer = keyed::writtenForm(variant, item, 0);
            for (const QString &form : marked)
                knows("quotes or end marks", variant, item, form.arg(answer));
        }
        // Unlike the other end marks tried here, a question mark costs the points.
        refused("a question mark", variant, kDescription1, keyed::writtenForm(variant, kDescription1, 0) + '?');
    }
    knows("quotes or end marks", 2, kTerm1, "Международная экономическая интеграция,");

    // The form the prompt invites, the textbook's own wording, word order, a
    // missing hyphen.
    knows("the prompt's form", 2, kTerm2, "Унитарная");
    knows("the prompt's form", 2, kTerm2, "Унитарная форма государственного устройства");
    knows("the prompt's form", 2, kTerm2, "Унитарная форма административно-государственного устройства");
    knows("the textbook's wording", 2, kTerm3, "миграции");
    knows("the textbook's wording", 2, kTerm3, "миграция людей");
    knows("the textbook's wording", 2, kTerm3, "Миграции населения");
    // Accepted as a whole phrase; "Движение населения", without its first word, is among the
    // vaguer terms refused below.
    knows("the textbook's wording", 2, kTerm3, "Механическое движение населения");
    // The two adjectives trade places; the noun stays last.
    knows("word order", 2, kTerm1, "Экономическая международная интеграция");
    knows("the textbook's wording", 3, kTerm1, "Самоопределение народов");
    knows("the textbook's wording", 3, kTerm1, "Самоопределение наций");
    knows("the prompt's form", 3, kTerm2, "Эпоха НТР");
    knows("the prompt's form", 3, kTerm2, "Эпоха научно-технической революции");
    knows("a missing hyphen", 3, kTerm2, "научно техническая революция");
    knows("a missing hyphen", 2, kTerm2, "Унитарная форма административно государственного устройства");

    // What stays refused, as the teacher defends each.
    refused("a neighbour's or former capital", 1, kMap4, "Финляндия - Турку");
    // Ignoring the abbreviation for city must not hide that the name after it is wrong.
    refused("a neighbour's or former capital", 1, kMap4, "Финляндия - г. Турку");
    refused("a neighbour's or former capital", 1, kMap2, "Норвегия - Берген");
    refused("another capital", 1, kMap1, "Дания - Осло");
    capitalRow("refused, a former capital: Рио-де-Жанейро (variant 1)", 1, 4, "Рио-де-Жанейро", 0);
    capitalRow("refused, a former capital: Александрия (variant 3)", 3, 2, "Александрия", 0);
    capitalRow("refused, a country in a capital box: г. Бразилия (variant 1)", 1, 4, "г. Бразилия", 0);
    refused("a neighbouring country", 2, kMap4, "Парагвай");
    // One letter away from the right Исландия, so a match that allowed for small slips would take
    // one country for another.
    refused("a neighbouring country", 2, kDescription2, "Ирландия");
    refused("a neighbouring country", 2, kDescription3, "Швеция");
    refused("a neighbouring country", 3, kDescription3, "Швейцария");
    refused("a neighbouring country", 3, kMap3, "Республика Парагвай");
    refused("a similar term", 1, kTerm3, "Ресурсоёмкость");
    refused("a similar term", 3, kTerm2, "НТП");
    // The dotted form leads to НТП, not НТР: dropping the stops must leave the last letter to
    // decide.
    refused("a similar term", 3, kTerm2, "Н.Т.П.");
    refused("a similar term", 3, kTerm2, "Научно-технический прогресс");
    refused("a similar term", 2, kTerm3, "Эмиграция");
    // The right word with an extra one that narrows it is a different term, so added words are not
    // simply skipped.
    refused("a similar term", 2, kTerm3, "Маятниковая миграция");
    refused("a similar term", 2, kTerm1, "Интернационализация");
    refused("a misspelling", 2, kDescription4, "Коломбия");
    refused("a misspelling", 3, kMap1, "Коломбия");
    refused("a misspelling", 3, kDescription1, "Мексико");
    refused("a misspelling", 3, kTerm2, "НРТ");
    refused("a misspelling", 2, kMap2, "Ангора");
    refused("a misspelling", 2, kMap2, "Республика Ангора");
    // A right name does not count when a wrong one is offered beside it; otherwise listing several
    // guesses would pay.
    refused("a hedge", 2, kDescription4, "Колумбия или Эквадор");
    refused("a hedge", 2, kMap3, "Мьянма или Таиланд");
    // The slash is accepted in "Мьянма / Бирма", where both names are right. It is the second name
    // that fails here, not the mark.
    refused("a hedge", 2, kMap3, "Мьянма/Таиланд");
    refused("a hedge", 1, kMap1, "Дания - Копенгаген или Орхус");
    // The same in brackets, whichever of the two names comes first: each name given has to be
    // right for the item.
    refused("a right name with a wrong one", 3, kDescription2, "Великобритания (Англия)");
    refused("a right name with a wrong one", 3, kDescription2, "Англия (Великобритания)");
    refused("a right name with a wrong one", 3, kDescription2, "Великобритания/Англия");
    refused("a right name with a wrong one", 2, kMap3, "Мьянма (Таиланд)");
    refused("a right name with a wrong one", 1, kTerm1, "Анклав (колония)");
    refused("a vaguer term", 1, kTerm2, "Территория страны");
    refused("a vaguer term", 2, kTerm1, "Интеграция");
    refused("a vaguer term", 2, kTerm3, "Переселение");
    refused("a vaguer term", 2, kTerm3, "Движение населения");
    refused("a vaguer term", 2, kTerm2, "Гос-во");
    refused("a vaguer term", 3, kTerm3, "Хозяйство");
    refused("another name", 3, kDescription2, "Британия");
    // The word for capital is allowed before the city, as in "Дания - столица Копенгаген", but not
    // before the country.
    refused("the capital of a country", 1, kMap1, "Столица Дании - Копенгаген");
    // The Latin P is read as the Cyrillic Р it looks like, which gives "Реру" and not "Перу".
    refused("a Latin P for П", 3, kMap2, "Pеру");
    refused("an abbreviation alone", 2, kTerm1, "МЭИ");
    refused("an abbreviation alone", 3, kTerm3, "МХ");
    // Brackets around the initials do not stand in for the missing term.
    refused("an abbreviation alone", 3, kTerm3, "(МХ)");
    refused("an abbreviation beside a wrong term", 3, kTerm3, "Мировой рынок (МХ)");
    // These initials belong to kTerm3 of variant 3, so even beside a right term they count as
    // something wrong.
    refused("an abbreviation of another item", 2, kTerm1, "Международная экономическая интеграция (МХ)");
    refused("two abbreviations", 3, kTerm3, "МХ (МХ)");
}

void TestScoring::teachersList()
{
    checkRow();
}

// Needs no display: the guiless main creates a core application only. The moc include after it has
// to stay because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
