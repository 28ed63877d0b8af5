#include "AnswerSheet.h"
#include "ItemBank.h"
#include "Scoring.h"

#include <QtTest>

using namespace logic;

namespace {

// Answers that earn every point of a variant, taken from the answer sheet.
PartOneAnswers keyedPartOne(int variant)
{
    PartOneAnswers answers;
    const auto &sheet = answersheet::variant(variant);
    for (std::size_t i = 0; i < answers.chosen.size(); ++i)
        answers.chosen[i] = sheet.keyedPositions[i] - 1;
    return answers;
}

PartTwoAnswers keyedPartTwo(int variant, int form = 0)
{
    PartTwoAnswers answers;
    const auto &sheet = answersheet::variant(variant);
    for (std::size_t i = 0; i < answers.capitals.size(); ++i)
        answers.capitals[i] = sheet.capitals[i];
    for (std::size_t i = 0; i < answers.written.size(); ++i)
        answers.written[i] = sheet.written[i][static_cast<std::size_t>(form)];
    return answers;
}

} // namespace

class TestScoring : public QObject {
    Q_OBJECT

private slots:
    void grades_data();
    void grades();
    void fullMarks_data();
    void fullMarks();
    void partOne_data();
    void partOne();
    void exactMatching_data();
    void exactMatching();
};

void TestScoring::grades_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("grade");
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

    QCOMPARE(GradeFor(total), grade);
    const ResultText texts = ResultTexts(total);
    QCOMPARE(QString::fromStdString(texts.points), points);
    QCOMPARE(QString::fromStdString(texts.grade), QString("Ваша оценка %1").arg(grade));
}

void TestScoring::fullMarks_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("form");
    for (int variant = 1; variant <= content::kVariantCount; ++variant) {
        for (int form = 0; form < 3; ++form)
            QTest::addRow("variant %d, form %d", variant, form + 1) << variant << form;
    }
}

void TestScoring::fullMarks()
{
    QFETCH(int, variant);
    QFETCH(int, form);
    const auto &content = content::ItemBank::variant(variant);
    QCOMPARE(ScorePartOne(content, keyedPartOne(variant)), 15);
    QCOMPARE(ScorePartTwo(content, keyedPartTwo(variant, form)), 26);
    QCOMPARE(kMaxPartTwoPoints, 26);
    // Nothing answered earns nothing.
    QCOMPARE(ScorePartOne(content, PartOneAnswers{}), 0);
    QCOMPARE(ScorePartTwo(content, PartTwoAnswers{}), 0);
}

void TestScoring::partOne_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QVector<int>>("chosen"); // one-based positions, 0 for none
    QTest::addColumn<int>("points");

    const QVector<int> none(15, 0);
    auto with = [](QVector<int> list, int question, int position) {
        list[question - 1] = position;
        return list;
    };
    QTest::addRow("nothing chosen") << 1 << none << 0;
    QTest::addRow("variant 1 question 1 keyed") << 1 << with(none, 1, 2) << 1;
    QTest::addRow("variant 1 question 1 not keyed") << 1 << with(none, 1, 1) << 0;
    QTest::addRow("variant 2 question 14 at the key") << 2 << with(none, 14, 1) << 1;
    QTest::addRow("variant 2 question 14 at position 2") << 2 << with(none, 14, 2) << 0;
    QTest::addRow("variant 3 questions 5 and 14 both count")
        << 3 << with(with(none, 5, 4), 14, 4) << 2;
    QTest::addRow("variant 3 question 15 last") << 3 << with(none, 15, 3) << 1;
}

void TestScoring::partOne()
{
    QFETCH(int, variant);
    QFETCH(QVector<int>, chosen);
    QFETCH(int, points);
    PartOneAnswers answers;
    for (int i = 0; i < chosen.size(); ++i)
        answers.chosen[std::size_t(i)] = chosen[i] - 1;
    QCOMPARE(ScorePartOne(content::ItemBank::variant(variant), answers), points);
}

void TestScoring::exactMatching_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("capitalRow");  // 1..4, or 0 for a written item
    QTest::addColumn<int>("writtenItem"); // 0..10 in reading order
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("points");

    auto capital = [](const char *name, int variant, int row, const char *text, int points) {
        QTest::addRow("%s", name) << variant << row << 0 << QByteArray(text) << points;
    };
    auto written = [](const char *name, int variant, int item, QByteArray text, int points) {
        QTest::addRow("%s", name) << variant << 0 << item << text << points;
    };

    capital("capital chosen", 1, 1, "Париж", 1);
    capital("capital of another row", 1, 1, "Берн", 0);
    capital("capital prompt", 1, 1, "Выберите из списка", 0);
    capital("capital empty", 1, 2, "", 0);
    capital("capital typed lower case", 1, 4, "бразилиа", 0);
    capital("capital with trailing space", 2, 4, "Вашингтон ", 0);

    written("Japan", 1, 3, "Япония", 2);
    written("Japan lower", 1, 3, "япония", 2);
    written("Japan upper", 1, 3, "ЯПОНИЯ", 2);
    written("Japan leading space", 1, 3, " Япония", 0);
    written("Japan trailing space", 1, 3, "Япония ", 0);
    written("Japan mixed case", 1, 3, "яПОНИЯ", 0);
    written("Japan with a NUL", 1, 3, QByteArray("Япония\0", 13), 0);
    written("Japan on another item", 1, 4, "Япония", 0);
    written("bare hyphen", 1, 7, "Дания-Копенгаген", 0);
    written("spaced hyphen", 1, 7, "Дания - Копенгаген", 2);
    written("en dash", 1, 7, "Дания \xE2\x80\x93 Копенгаген", 0);
    written("doubled inner space", 1, 1, "Территория  государства", 0);
    written("yo for ye", 1, 2, "Ресурсообёспеченность", 0);
    written("Ntr capitalised", 3, 1, "Нтр", 2);
    written("Ntr upper", 3, 1, "НТР", 2);
    written("nTR refused", 3, 1, "нТР", 0);
    written("Saudi Arabia", 2, 7, "Саудовская Аравия", 2);
    written("Saudi arabia refused", 2, 7, "Саудовская аравия", 0);
    written("Sweden on variant 3", 3, 5, "Швеция", 2);
    written("Switzerland on variant 3", 3, 5, "Швейцария", 0);
    written("Switzerland on variant 2", 2, 5, "Швейцария", 2);
    written("not UTF-8", 1, 3, QByteArray("\xDF\xEF\xEE\xED\xE8\xFF"), 0); // Japan in cp1251
    written("self-determination lower", 3, 0, "самоопределение", 2);
    written("enclave", 1, 0, "Анклав", 2);
    written("exclave", 1, 0, "Эксклав", 2);
    written("exclave lower", 1, 0, "эксклав", 2);
    written("exclave upper", 1, 0, "ЭКСКЛАВ", 2);
    written("exclave mixed case", 1, 0, "ЭКСклав", 0);
    written("exclave on variant 2", 2, 0, "Эксклав", 0);
    written("revolution written out", 3, 1, "Научно-техническая революция", 2);
    written("revolution lower", 3, 1, "научно-техническая революция", 2);
    written("revolution upper", 3, 1, "НАУЧНО-ТЕХНИЧЕСКАЯ РЕВОЛЮЦИЯ", 2);
    written("revolution with capitalised words", 3, 1, "Научно-Техническая Революция", 0);
    written("revolution without the hyphen", 3, 1, "Научно техническая революция", 0);
}

void TestScoring::exactMatching()
{
    QFETCH(int, variant);
    QFETCH(int, capitalRow);
    QFETCH(int, writtenItem);
    QFETCH(QByteArray, answer);
    QFETCH(int, points);

    PartTwoAnswers answers;
    const std::string text(answer.constData(), std::size_t(answer.size()));
    if (capitalRow > 0)
        answers.capitals[std::size_t(capitalRow - 1)] = text;
    else
        answers.written[std::size_t(writtenItem)] = text;
    QCOMPARE(ScorePartTwo(content::ItemBank::variant(variant), answers), points);
}

QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
