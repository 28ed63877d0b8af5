// Students who know the answers type them as students do: in lower case,
// with a space too many, a real dash, a full stop, a Latin letter that looks
// like its Cyrillic twin, a second right word. Each whole attempt goes through
// the real windows by clicks and key presses, and posts what a teacher gives.

#include "WindowDriver.h"

#include <memory>

using namespace driver;

namespace {

// What one student puts into part two: the four capital boxes, typed into
// after a click, and the eleven fields, Edit5 to Edit15.
struct Typed {
    QStringList capitals;
    QStringList written;
};

} // namespace

Q_DECLARE_METATYPE(Typed)

class TestTypedAnswers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typedAttemptPosts_data();
    void typedAttemptPosts();

private:
    std::unique_ptr<ExamWindows> m_windows;
};

void TestTypedAnswers::initTestCase()
{
    quietPlatformNotes();
    look::applyDefaultFont(*qApp);
}

void TestTypedAnswers::init()
{
    startWindows(m_windows);
}

void TestTypedAnswers::cleanup()
{
    m_windows.reset();
}

void TestTypedAnswers::typedAttemptPosts_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<Typed>("typed");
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
    QTest::addRow("variant 3, typed as students type")
        << 3
        << Typed{{"Mexико", "каир", "Луанда ", "вашингтон"},
                 {"Право наций на самоопределение", "HTP", "Мировая экономика",
                  "Mексика", "Соединённое Королевство", "швеция", "Португалия.",
                  "Колумбия", "перу", "Боливия.", "ЧИЛИ"}}
        << "Ваша оценка 5 (41 баллов)";

    // What the marking does not forgive, beside answers that earn their points.
    QTest::addRow("variant 1, spelling, half answers, countries for capitals")
        << 1
        << Typed{{"Франция", "берн", "Рим", "Бразилия"},        // 2 of 4
                 {"Анклав", "Территория", "Ресурсообеспеченность", // 4
                  "Японияя", "Марокко", "Греция", "Норвегия",     // 6
                  "Дания", "Копенгаген", "Швеция - Осло", "Финляндия - Хельсинки"}} // 2
        << "Ваша оценка 3 (29 баллов)";
    QTest::addRow("variant 2, another word for the answer")
        << 2
        << Typed{{"Копенгаген", "Оттава", "Рим", "США"},           // 3
                 {"Интеграция", "Унитарное государство", "Эмиграция", // 2
                  "Монголия", "Исландия", "Швейцария", "Колумбия",  // 8
                  "Саудовская Аравия", "Ангола", "Мьянма", "Боливия"}} // 8
        << "Ваша оценка 4 (36 баллов)";
    QTest::addRow("variant 3, England, Switzerland, two countries")
        << 3
        << Typed{{"Мехико", "Каир", "Луанда", "Вашингтон"},        // 4
                 {"Самоопределение", "НТР", "Мировое хозяйство",  // 6
                  "Мексика", "Англия", "Швейцария", "Португалия Испания", // 2
                  "Колумбия", "Перу", "Боливия", "Чили"}}         // 8
        << "Ваша оценка 4 (35 баллов)";
}

void TestTypedAnswers::typedAttemptPosts()
{
    QFETCH(int, variant);
    QFETCH(Typed, typed);
    QFETCH(QString, result);
    QCOMPARE(typed.capitals.size(), int(content::kCapitalRowCount));
    QCOMPARE(typed.written.size(), int(content::kWrittenItemCount));

    chooseVariant(variant);
    pressButton(keyed::kStartForm);
    QCOMPARE(visibleForms(), QList<int>{partOneForm(variant)});
    for (int question = 1; question <= int(content::kQuestionCount); ++question)
        chooseOption(variant, question, keyed::sheet(variant).keyedPositions[std::size_t(question - 1)]);
    pressButton(partOneForm(variant));
    QCOMPARE(visibleForms(), QList<int>{partTwoForm(variant)});

    for (int row = 1; row <= int(content::kCapitalRowCount); ++row) {
        QComboBox *box = capitalBox(variant, row);
        QVERIFY(box);
        click(box->lineEdit());
        typeText(box, typed.capitals[row - 1]);
        QCOMPARE(box->currentText(), typed.capitals[row - 1]);
    }
    for (int item = 0; item < int(content::kWrittenItemCount); ++item) {
        QLineEdit *field = answerField(variant, item);
        QVERIFY(field);
        click(field);
        typeText(field, typed.written[item]);
        QCOMPARE(field->text(), typed.written[item]);
    }
    pressButton(partTwoForm(variant));
    QCOMPARE(visibleForms(), QList<int>{keyed::kStartForm});
    QCOMPARE(resultLine(), result);
}

QTEST_MAIN(TestTypedAnswers)
#include "tst_typedanswers.moc"
