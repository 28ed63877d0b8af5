// Students who know the answers type them as students do: in lower case,
// with a space too many, a real dash, a full stop, a Latin letter that looks
// like its Cyrillic twin, a second right word, the official name, «г.» before
// a capital, quotes, an abbreviation of their notes. Each whole attempt goes
// through the real windows by clicks and key presses, and posts what a
// teacher gives; a sheet with refusals loses exactly the items refused.

#include "Scoring.h"
#include "WindowDriver.h"

#include <memory>

using namespace driver;

namespace {

// What one student puts into part two: the four capital boxes, typed into
// after a click, and the eleven fields, Edit5 to Edit15; and the items that
// earn nothing, 0..3 for the boxes and 4..14 for the fields.
struct Typed {
    // One entry per capital box, top row first. Entry i is item i of the marks and is worth one
    // point.
    QStringList capitals;
    // Entry i is item i + 4 of the marks, so «Япoния» at index 3 is item 7. A right field is worth
    // two points.
    QStringList written;
    // Item numbers must stand in ascending order, because the test builds its own list that way
    // and compares the two as lists. Rows that expect full marks leave this out and get an empty
    // list.
    QList<int> lost = {};
};

} // namespace

// Qt Test keeps row values in QVariant, which needs the type registered. The macro specialises a
// Qt template, so it stands at global scope, after the complete struct and outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Typed)

class TestTypedAnswers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each data row, not once per function, so a row
    // starts with windows no earlier row has touched.
    void init();
    void cleanup();

    // Qt Test pairs this with typedAttemptPosts() by the _data suffix; renaming one without the
    // other leaves the test without its rows.
    void typedAttemptPosts_data();
    void typedAttemptPosts();

private:
    std::unique_ptr<ExamWindows> m_windows;
};

void TestTypedAnswers::initTestCase()
{
    quietPlatformNotes();
    // Comes before init() builds the first windows, so that they are built under the program's
    // font. qApp already exists here, since QTEST_MAIN makes it before the test object runs.
    look::applyDefaultFont(*qApp);
}

void TestTypedAnswers::init()
{
    startWindows(m_windows);
}

void TestTypedAnswers::cleanup()
{
    // Runs after a failed row too. A check that fails halfway leaves a page open, and dropping the
    // windows here keeps it out of the next row.
    m_windows.reset();
}

void TestTypedAnswers::typedAttemptPosts_data()
{
    // The column order is the order of the << values below, and the names and types must match the
    // QFETCH lines of the test.
    QTest::addColumn<int>("variant");
    QTest::addColumn<Typed>("typed");
    // The full sum is 15 for part one, 4 × 1 for the capitals and 11 × 2 for the fields: 41. A row
    // with refusals expects 41 less the worth of its lost items.
    QTest::addColumn<QString>("result");

    // Part one is answered right throughout: 15 points before part two.
    QTest::addRow("variant 1, typed as students type")
        << 1
        << Typed{{"париж", "Берн ", "РИМ", "бразилиа."},
                 {"анклав ", "Государственная территория", "ресурсообеспеченность.",
                  "Япoния", "  МАРОККО", "греция", "Норвегия\u00A0",
                  "Дания — Копенгаген", "Осло - Норвегия", "Швеция, Стокгольм", "Финляндия (Хельсинки)"}}
        << "Ваша оценка 5 (41 баллов)";
    QTest::addRow("variant 2, typed as students type")
        << 2
        << Typed{{"копенгаген", "Оттава ", "рим", "ВАШИНГТОН."},
                 {"Международная интеграция", "унитарное", "Миграция населения",
                  "Монголия ", "исландия", "Швейцария.", "KOЛУМБИЯ",
                  "Саудовская аравия", "Ангола", "Бирма", "БОЛИВИЯ "}}
        << "Ваша оценка 5 (41 баллов)";
    // «HTP» here is typed in Latin letters that look like the Cyrillic «НТР», and it earns its two
    // points.
    QTest::addRow("variant 3, typed as students type")
        << 3
        << Typed{{"Mexико", "каир", "Луанда ", "вашингтон"},
                 {"Право наций на самоопределение", "HTP", "Мировая экономика",
                  "Mексика", "Соединённое Королевство", "швеция", "Португалия.",
                  "Колумбия", "перу", "Боливия.", "ЧИЛИ"}}
        << "Ваша оценка 5 (41 баллов)";

    // As schools teach and notes write: official names, «г.» before a
    // capital, quotes and stray marks, abbreviations, both names at once.
    QTest::addRow("variant 1, official names and capitals as schools write them")
        << 1
        << Typed{{"г. Париж", "город Берн", "«Рим»", "Бразилиа!"},
                 {"анклав (эксклав)", "территория гос-ва", "Ресурсообеспеченность..",
                  "«Япония»", "Королевство Марокко", "Греческая Республика", "Королевство Норвегия!",
                  "Дания - г. Копенгаген", "Норвегия, г.Осло", "Швеция - столица Стокгольм",
                  "Финляндская Республика Хельсинки"}}
        << "Ваша оценка 5 (41 баллов)";
    QTest::addRow("variant 1, other joins and marks")
        << 1
        << Typed{{"Париж.", "\"Берн\"", "г.Рим", "г Бразилиа"},
                 {"Эксклав(анклав)", "Гос. территория", "ресурсообеспеченность,",
                  "Япония..", "марокко…", "\"Греция\"", "Норвегия;",
                  "Дания Копенгаген", "Норвегия/Осло", "Швеция--Стокгольм", "Финляндия; г. Хельсинки"}}
        << "Ваша оценка 5 (41 баллов)";
    // Two names of one country pass together, as in «Мьянма(Бирма)»; the refusals below pair
    // Мьянма with another country, and that loses the item.
    QTest::addRow("variant 2, official names, abbreviations, the prompt's form")
        << 2
        << Typed{{"г. Копенгаген", "Оттава.", "\"Рим\"", "город Вашингтон"},
                 {"межд. экономическая интеграция", "Унитарная форма государственного устройства", "миграция людей",
                  "««Монголия»»", "Республика Исландия", "Швейцарская Конфедерация", "Республика Колумбия",
                  "Сауд. Аравия", "Республика Ангола", "Мьянма(Бирма)", "Многонациональное Государство Боливия"}}
        << "Ваша оценка 5 (41 баллов)";
    QTest::addRow("variant 2, a term beside its abbreviation, former names")
        << 2
        << Typed{{"Копенгаген!", "«Оттава»", "Рим", "Вашингтон."},
                 {"Международная экономическая интеграция (МЭИ)", "Унитарная", "Механическое движение населения",
                  "Монголия...", "Исландия!", "Швейцария.", "Колумбия,",
                  "Королевство Саудовская Аравия", "Ангола", "Союз Мьянма", "Республика Боливия"}}
        << "Ваша оценка 5 (41 баллов)";
    // «МХ» passes in brackets after the full term. Alone it is refused, as the variant 3 refusals
    // below show.
    QTest::addRow("variant 3, official names and the textbook's words")
        << 3
        << Typed{{"г. Мехико", "город Каир", "Луанда!", "«Вашингтон»"},
                 {"Самоопределение народов", "Эпоха НТР", "Мировое хозяйство (МХ)",
                  "Мексиканские Соединенные Штаты", "Соединенное Королевство", "Королевство Швеция",
                  "Португальская Республика", "Республика Колумбия", "Республика Перу",
                  "Многонациональное Государство Боливия", "Республика Чили"}}
        << "Ваша оценка 5 (41 баллов)";
    // «Великобритания (Соединённое Королевство)» earns its points, while «Великобритания (Англия)»
    // is among the refusals below.
    QTest::addRow("variant 3, both names, a left-out hyphen, letters with full stops")
        << 3
        << Typed{{"Мехико.", "Каир", "г. Луанда", "Вашингтон!"},
                 {"Самоопределение наций", "научно техническая революция", "Всемирное хозяйство!",
                  "Мексика…", "Великобритания (Соединённое Королевство)", "«Швеция»", "Португалия..",
                  "Колумбия", "Перу!", "Боливия", "Чили"}}
        << "Ваша оценка 5 (41 баллов)";
    // The other answers are plain, so a failure here points to «Н.Т.Р.» alone.
    QTest::addRow("variant 3, the abbreviation with full stops")
        << 3
        << Typed{{"Мехико", "Каир", "Луанда", "Вашингтон"},
                 {"Самоопределение", "Н.Т.Р.", "Мировое хозяйство",
                  "Мексика", "Великобритания", "Швеция", "Португалия",
                  "Колумбия", "Перу", "Боливия", "Чили"}}
        << "Ваша оценка 5 (41 баллов)";

    // What the marking does not forgive, beside answers that earn their points.
    QTest::addRow("variant 1, spelling, half answers, countries for capitals")
        << 1
        << Typed{{"Франция", "берн", "Рим", "Бразилия"},        // 2 of 4
                 {"Анклав", "Территория", "Ресурсообеспеченность", // 4
                  "Японияя", "Марокко", "Греция", "Норвегия",     // 6
                  "Дания", "Копенгаген", "Швеция - Осло", "Финляндия - Хельсинки"}, // 2
                 {0, 3, 5, 7, 11, 12, 13}}
        << "Ваша оценка 3 (29 баллов)";
    // «США» in a capital box costs 1, «Интеграция» and «Эмиграция» cost 2 each: 41 - 5 = 36.
    // «Унитарное государство» in the field between them still earns.
    QTest::addRow("variant 2, another word for the answer")
        << 2
        << Typed{{"Копенгаген", "Оттава", "Рим", "США"},           // 3
                 {"Интеграция", "Унитарное государство", "Эмиграция", // 2
                  "Монголия", "Исландия", "Швейцария", "Колумбия",  // 8
                  "Саудовская Аравия", "Ангола", "Мьянма", "Боливия"}, // 8
                 {3, 4, 6}}
        << "Ваша оценка 4 (36 баллов)";
    // Items 8, 9 and 10 are fields, so 41 - 3 × 2 = 35. A right country followed by a second one
    // loses the item.
    QTest::addRow("variant 3, England, Switzerland, two countries")
        << 3
        << Typed{{"Мехико", "Каир", "Луанда", "Вашингтон"},        // 4
                 {"Самоопределение", "НТР", "Мировое хозяйство",  // 6
                  "Мексика", "Англия", "Швейцария", "Португалия Испания", // 2
                  "Колумбия", "Перу", "Боливия", "Чили"},         // 8
                 {8, 9, 10}}
        << "Ваша оценка 4 (35 баллов)";

    // The teacher's refusals beside knowing answers: exactly those items lost.
    QTest::addRow("variant 1, the teacher's refusals")
        << 1
        << Typed{{"Лион", "г. Берн", "Рим", "Рио-де-Жанейро"},                        // 2
                 {"Анклав или эксклав", "Территория страны", "Ресурсоёмкость",        // 0
                  "Япония (Китай)", "Королевство Марокко", "Греция", "Норвегия",      // 6
                  "Столица Дании - Копенгаген", "Норвегия - Берген", "Швеция - г. Стокгольм",
                  "Финляндия - Турку"},                                               // 2
                 {0, 3, 4, 5, 6, 7, 11, 12, 14}}
        << "Ваша оценка 2 (25 баллов)";
    // Seven fields are lost and no capital: 41 - 14 = 27, which is still a 2, while the 29 points
    // of the spelling row above give a 3.
    QTest::addRow("variant 2, the teacher's refusals")
        << 2
        << Typed{{"Копенгаген", "Оттава", "Рим", "Вашингтон"},                          // 4
                 {"Интеграция", "Унитарное гос-во", "Маятниковая миграция",             // 2
                  "Монголия", "Ирландия", "Швейцария", "Колумбия или Эквадор",         // 4
                  "Саудовская Аравия", "Ангора", "Мьянма (Таиланд)", "Парагвай"},      // 2
                 {4, 6, 8, 10, 12, 13, 14}}
        << "Ваша оценка 2 (27 баллов)";
    // The Latin P in «Pеру» looks like the Cyrillic Р, not П, so it is no twin of the letter it
    // replaces and item 12 is lost. One capital and seven fields: 41 - 1 - 14 = 26.
    QTest::addRow("variant 3, the teacher's refusals")
        << 3
        << Typed{{"Мехико", "Александрия", "Луанда", "Вашингтон"},                     // 3
                 {"Самоопределение", "НТП", "МХ",                                       // 2
                  "Мексико", "Великобритания (Англия)", "Швейцария", "Португалия",     // 2
                  "Коломбия", "Pеру", "Боливия", "Чили"},  // a Latin P for П          // 4
                 {1, 5, 6, 7, 8, 9, 11, 12}}
        << "Ваша оценка 2 (26 баллов)";
    // «Британия» is refused although «Великобритания» passes, and «или» spoils a right answer: 41
    // - 4 = 37.
    QTest::addRow("variant 3, Britain and a hedge")
        << 3
        << Typed{{"Мехико", "Каир", "Луанда", "Вашингтон"},                            // 4
                 {"Самоопределение", "НТР", "Мировое хозяйство",                        // 6
                  "Мексика", "Британия", "Швеция", "Португалия или Испания",           // 4
                  "Колумбия", "Перу", "Боливия", "Чили"},                               // 8
                 {8, 10}}
        << "Ваша оценка 4 (37 баллов)";
}

void TestTypedAnswers::typedAttemptPosts()
{
    QFETCH(int, variant);
    QFETCH(Typed, typed);
    QFETCH(QString, result);
    // The loops below index these lists up to the content's counts, so a row with an entry missing
    // must stop here rather than read past the end.
    QCOMPARE(typed.capitals.size(), int(content::kCapitalRowCount));
    QCOMPARE(typed.written.size(), int(content::kWrittenItemCount));

    // Must precede the button: without a chosen variant the start window stays where it is.
    chooseVariant(variant);
    pressButton(keyed::kStartForm);
    QCOMPARE(visibleForms(), QList<int>{partOneForm(variant)});
    // Questions and option positions count from one, the array of positions from zero.
    for (int question = 1; question <= int(content::kQuestionCount); ++question)
        chooseOption(variant, question, keyed::sheet(variant).keyedPositions[std::size_t(question - 1)]);
    pressButton(partOneForm(variant));
    QCOMPARE(visibleForms(), QList<int>{partTwoForm(variant)});

    // capitalBox() counts rows from one, while answerField() below counts items from zero.
    for (int row = 1; row <= int(content::kCapitalRowCount); ++row) {
        QComboBox *box = capitalBox(variant, row);
        // A failed QVERIFY returns from the test, so the next line is not reached with a null box.
        QVERIFY(box);
        click(box->lineEdit());
        typeText(box, typed.capitals[row - 1]);
        // An exact comparison, case and trailing space included. It fails if the prompt is left in
        // the box or if completion from the list alters what was typed.
        QCOMPARE(box->currentText(), typed.capitals[row - 1]);
    }
    for (int item = 0; item < int(content::kWrittenItemCount); ++item) {
        QLineEdit *field = answerField(variant, item);
        QVERIFY(field);
        click(field);
        typeText(field, typed.written[item]);
        // Shows that the field neither cut nor changed the text, such as the no-break space after
        // «Норвегия».
        QCOMPARE(field->text(), typed.written[item]);
    }
    // The texts as the page holds them earn all but the items the row says.
    logic::PartTwoAnswers answers;
    // Read back before the last button is pressed, because posting the attempt empties the pages.
    // toStdString() hands the marking UTF-8.
    for (int row = 0; row < int(content::kCapitalRowCount); ++row)
        answers.capitals[std::size_t(row)] = capitalBox(variant, row + 1)->currentText().toStdString();
    for (int item = 0; item < int(content::kWrittenItemCount); ++item)
        answers.written[std::size_t(item)] = answerField(variant, item)->text().toStdString();
    // Marked here directly as well, because the result line gives just a sum: one field wrongly
    // refused and another wrongly accepted would cancel out at two points each.
    const logic::PartTwoMarks marks = logic::MarkPartTwo(content::ItemBank::variant(variant), answers);
    QList<int> lost;
    for (int i = 0; i < int(marks.size()); ++i) {
        if (!marks[std::size_t(i)])
            lost << i;
    }
    // Compares the item numbers themselves, so a failure tells which answer was marked
    // differently.
    QCOMPARE(lost, typed.lost);

    // The same texts now go through the program's own posting, which must return to the start
    // window and show the sum and grade that the row expects.
    pressButton(partTwoForm(variant));
    QCOMPARE(visibleForms(), QList<int>{keyed::kStartForm});
    QCOMPARE(resultLine(), result);
}

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is declared in this source file, not in a header.
QTEST_MAIN(TestTypedAnswers)
#include "tst_typedanswers.moc"
