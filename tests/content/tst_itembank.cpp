#include "AnswerSheet.h"
#include "ItemBank.h"

#include <QtTest>

#include <set>
#include <string>

using content::ItemBank;
using content::VariantContent;

namespace {

QString text(std::string_view view)
{
    return QString::fromUtf8(view.data(), static_cast<int>(view.size()));
}

} // namespace

class TestItemBank : public QObject {
    Q_OBJECT

private slots:
    void shape_data();
    void shape();
    void keysMatchTheAnswerSheet_data();
    void keysMatchTheAnswerSheet();
    void exactTexts_data();
    void exactTexts();
    void optionsAreDistinct_data();
    void optionsAreDistinct();
    void repeatedQuestionOfVariantThree();
};

void TestItemBank::shape_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QList<int>>("descriptionLines");
    QTest::addColumn<QStringList>("markers");
    QTest::addColumn<QString>("picture");

    QTest::addRow("variant 1") << 1 << QList<int>{3, 3, 1, 2}
                               << QStringList{"1.", "2.", "3.", "4."} << ":/assets/map1.png";
    QTest::addRow("variant 2") << 2 << QList<int>{2, 2, 2, 5}
                               << QStringList{"A.", "B.", "C.", "D."} << ":/assets/map2.png";
    QTest::addRow("variant 3") << 3 << QList<int>{2, 2, 2, 3}
                               << QStringList{"A.", "Б.", "В.", "Г."} << ":/assets/map3.png";
}

void TestItemBank::shape()
{
    QFETCH(int, variant);
    QFETCH(QList<int>, descriptionLines);
    QFETCH(QStringList, markers);
    QFETCH(QString, picture);
    const VariantContent &v = ItemBank::variant(variant);

    QCOMPARE(v.number, variant);
    QCOMPARE(text(v.label), QString("Вариант №%1").arg(variant));
    QCOMPARE(text(v.mapPicture), picture);

    for (std::size_t i = 0; i < v.questions.size(); ++i) {
        const auto &q = v.questions[i];
        QVERIFY2(text(q.caption).startsWith(QString("%1. ").arg(i + 1)), q.caption.data());
        QVERIFY(q.keyIndex >= 0 && q.keyIndex < 4);
        for (std::string_view option : q.options)
            QVERIFY(!option.empty());
    }

    // Every accepted capital is exactly one of the variant's four choices.
    for (const auto &row : v.capitalMatches) {
        int accepted = 0;
        for (std::string_view choice : v.capitalChoices)
            accepted += row.acceptedCapital.accepts(choice) ? 1 : 0;
        QVERIFY2(accepted == 1, row.country.data());
    }

    for (std::size_t i = 0; i < v.terms.size(); ++i) {
        QCOMPARE(v.terms[i].prompt.count, std::size_t(1));
        QVERIFY(text(v.terms[i].prompt.first()).startsWith(QString("2.%1. ").arg(i + 1)));
        QVERIFY(v.terms[i].marker.empty());
    }
    for (std::size_t i = 0; i < v.descriptions.size(); ++i) {
        const auto &prompt = v.descriptions[i].prompt;
        QCOMPARE(int(prompt.count), descriptionLines[int(i)]);
        QVERIFY(text(prompt.first()).startsWith(QString("3.%1. ").arg(i + 1)));
        QVERIFY2(text(prompt.last()).endsWith(" Это"), prompt.last().data());
        for (std::size_t line = 0; line < prompt.count; ++line) {
            QVERIFY(!prompt.lines[line].empty());
            QVERIFY2(!text(prompt.lines[line]).endsWith(' ') || line + 1 < prompt.count,
                     prompt.lines[line].data());
        }
    }
    for (std::size_t i = 0; i < v.mapItems.size(); ++i) {
        QCOMPARE(text(v.mapItems[i].marker), markers[int(i)]);
        QCOMPARE(v.mapItems[i].prompt.count, std::size_t(0));
    }
}

void TestItemBank::keysMatchTheAnswerSheet_data()
{
    QTest::addColumn<int>("variant");
    QTest::addRow("variant 1") << 1;
    QTest::addRow("variant 2") << 2;
    QTest::addRow("variant 3") << 3;
}

void TestItemBank::keysMatchTheAnswerSheet()
{
    QFETCH(int, variant);
    const VariantContent &v = ItemBank::variant(variant);
    const answersheet::Variant &sheet = answersheet::variant(variant);

    for (std::size_t i = 0; i < v.questions.size(); ++i)
        QCOMPARE(v.questions[i].keyIndex + 1, sheet.keyedPositions[i]);

    for (std::size_t row = 0; row < v.capitalMatches.size(); ++row)
        QVERIFY2(v.capitalMatches[row].acceptedCapital.accepts(sheet.capitals[row]), sheet.capitals[row]);

    const auto items = content::writtenItems(v);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const content::AcceptedForms &key = items[i]->acceptedForms;
        std::set<std::string> distinct;
        for (const char *form : sheet.written[i]) {
            QVERIFY2(key.accepts(form), form);
            distinct.insert(form);
        }
        QCOMPARE(distinct.size(), std::size_t(3));
        // The salt ties a key to its item: another item's answer is not this one's.
        QVERIFY(!key.accepts(sheet.written[(i + 1) % items.size()][0]));
    }
}

void TestItemBank::exactTexts_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    const auto &v1 = ItemBank::variant(1);
    const auto &v2 = ItemBank::variant(2);
    const auto &v3 = ItemBank::variant(3);

    QTest::addRow("description heading begins with Ze")
        << text(v1.descriptionTaskHeading) << QString::fromUtf8("\xD0\x97. Определите страну по ее описанию:");
    QTest::addRow("variant 1 part two heading")
        << text(v1.partTwoHeading)
        << "Часть 2. Задания с кратким ответом. Ответом к заданиям этои части является слово "
           "(словосочетание), цифра или последовательность цифр и букв.";
    QTest::addRow("variant 2 part two heading has no full stop")
        << text(v2.partTwoHeading)
        << "Часть 2. Задания с кратким ответом. Ответом к заданиям этои? части является слово "
           "(словосочетание), цифра или последовательность цифр и букв";
    QTest::addRow("variant 1 capital caption") << text(v1.capitalColumnCaption) << "Столица:";
    QTest::addRow("variant 2 capital caption") << text(v2.capitalColumnCaption) << "Столица";
    QTest::addRow("double spaces kept")
        << text(v1.questions[5].caption)
        << "6. Выплавка стали, с использованием  собственных  запасов  железных  руд  и каменного  угля  производится  в:";
    QTest::addRow("trailing space kept") << text(v1.questions[10].caption)
        << "11. Выделите верное утверждение. Наибольший спектр загрязняющих веществ поставляют предприятия промышленности: ";
    QTest::addRow("term prompt with trailing space") << text(v1.terms[0].prompt.first())
        << "2.1. Территория, удаленная от страны и принадлежащая этой стране? Это ";
    QTest::addRow("inner quotes") << text(v2.questions[12].options[3])
                                  << "Нью-Йорк - \"экономическая столица США\"";
    QTest::addRow("map heading with trailing space") << text(v3.mapTaskHeading)
        << "4. Напишите названия государств, которые обозначены на политической карте буквами: ";
    QTest::addRow("variant 1 capital list")
        << text(v1.capitalChoices[0]) + "|" + text(v1.capitalChoices[1]) + "|"
               + text(v1.capitalChoices[2]) + "|" + text(v1.capitalChoices[3])
        << "Рим|Париж|Бразилиа|Берн";
    QTest::addRow("Latin A marker") << text(v3.mapItems[0].marker) << QString("A.");
}

void TestItemBank::exactTexts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestItemBank::optionsAreDistinct_data()
{
    keysMatchTheAnswerSheet_data();
}

// No non-keyed option repeats another option's wording: a student choosing
// the right words at the wrong position would lose a point for being right.
void TestItemBank::optionsAreDistinct()
{
    QFETCH(int, variant);
    for (const auto &q : ItemBank::variant(variant).questions) {
        const std::set<std::string_view> distinct(q.options.begin(), q.options.end());
        QVERIFY2(distinct.size() == q.options.size(), q.caption.data());
    }
}

void TestItemBank::repeatedQuestionOfVariantThree()
{
    const auto &v3 = ItemBank::variant(3);
    const auto &q5 = v3.questions[4];
    const auto &q14 = v3.questions[13];
    QCOMPARE(text(q5.caption).mid(3), text(q14.caption).mid(4));
    QCOMPARE(q5.keyIndex, q14.keyIndex);
    QVERIFY(q5.options == q14.options);
    QCOMPARE(text(q14.options[0]), QString("Отрасли ТЭК"));
}

QTEST_GUILESS_MAIN(TestItemBank)
#include "tst_itembank.moc"
