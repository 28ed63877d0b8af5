#include "ItemBank.h"
#include "KeyedAnswers.h"

#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

using content::ItemBank;
using content::VariantContent;

namespace {

QString text(std::string_view view)
{
    return QString::fromUtf8(view.data(), static_cast<int>(view.size()));
}

using keyed::kWrittenItemNames;

// Set in the environment of a copy of this test that only looks up a variant.
const char *const kLookUpVariable = "GEO_ITEMBANK_LOOK_UP_VARIANT";

bool isUtf8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// True when text has a word (letters after a non-letter or the start) that
// begins with stem, in any case.
bool hasWordStartingWith(const QString &text, const QString &stem)
{
    const QString lower = text.toLower();
    for (int at = lower.indexOf(stem.toLower()); at >= 0; at = lower.indexOf(stem.toLower(), at + 1)) {
        if (at == 0 || !lower[at - 1].isLetter())
            return true;
    }
    return false;
}

// The beginnings of the words that would give a map mark's country away: its
// name, its capital, its people and the adjectives made from them.
const QList<QList<QStringList>> kMarkStems = {
    {
        {"дани", "датск", "датчан", "копенгаген"},
        {"норвег", "норвеж", "осло"},
        {"швец", "швед", "стокгольм"},
        {"финлянд", "финск", "финн", "хельсинк", "суоми"},
    },
    {
        {"саудов", "саудит", "арав", "араб", "эр-рияд", "рияд"},
        {"ангол", "луанд"},
        {"мьянм", "бирм", "нейпьидо", "янгон", "рангун"},
        {"боливи", "боливий", "сукре", "ла-пас"},
    },
    {
        {"колумб", "богот"},
        {"перу", "лима", "лимск"},
        {"боливи", "боливий", "сукре", "ла-пас"},
        {"чили", "чилий", "сантьяго"},
    },
};

struct PartTwoText {
    QString name;
    std::string_view text;
};

// Every text of a variant's part-two page that the bank supplies.
QList<PartTwoText> partTwoTexts(const VariantContent &v)
{
    QList<PartTwoText> texts = {
        {"heading", v.partTwoHeading},
        {"capital task heading", v.capitalTaskHeading},
        {"country column", v.countryColumnCaption},
        {"capital column", v.capitalColumnCaption},
        {"term task heading", v.termTaskHeading},
        {"description task heading", v.descriptionTaskHeading},
        {"map task heading", v.mapTaskHeading},
    };
    for (std::size_t i = 0; i < v.capitalChoices.size(); ++i)
        texts.append({QString("capital choice %1").arg(i + 1), v.capitalChoices[i]});
    for (std::size_t i = 0; i < v.capitalMatches.size(); ++i)
        texts.append({QString("country 1.%1").arg(i + 1), v.capitalMatches[i].country});
    const auto items = content::writtenItems(v);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const content::WrittenItem &item = *items[i];
        const QString name = kWrittenItemNames[i];
        for (std::size_t line = 0; line < item.prompt.count; ++line)
            texts.append({QString("%1 line %2").arg(name).arg(line + 1), item.prompt.lines[line]});
        texts.append({name + " marker", item.marker});
        texts.append({name + " placeholder", item.placeholder});
        texts.append({name + " mark description", item.markDescription});
    }
    return texts;
}

} // namespace

class TestItemBank : public QObject {
    Q_OBJECT

private slots:
    void shape_data();
    void shape();
    void keysMatchTheAnswerSheet_data();
    void keysMatchTheAnswerSheet();
    void capitalsMatchTheAnswerSheet_data();
    void capitalsMatchTheAnswerSheet();
    void noAcceptedTextIsBlankOrMalformed_data();
    void noAcceptedTextIsBlankOrMalformed();
    void exactTexts_data();
    void exactTexts();
    void optionsAreDistinct_data();
    void optionsAreDistinct();
    void noDistractorIsRight_data();
    void noDistractorIsRight();
    void keyedOptionDoesNotStandOut_data();
    void keyedOptionDoesNotStandOut();
    void partTwoTextsSpellYe_data();
    void partTwoTextsSpellYe();
    void markDescriptionsGiveNoAnswerAway_data();
    void markDescriptionsGiveNoAnswerAway();
    void repeatedQuestionOfVariantThree();
    void wrongVariantNumberStops_data();
    void wrongVariantNumberStops();
};

void TestItemBank::shape_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QList<int>>("descriptionLines");
    QTest::addColumn<QStringList>("markers");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("mapPlaceholder");

    QTest::addRow("variant 1") << 1 << QList<int>{3, 3, 1, 2}
                               << QStringList{"1.", "2.", "3.", "4."} << ":/assets/map1.png"
                               << "Страна — столица";
    QTest::addRow("variant 2") << 2 << QList<int>{2, 2, 2, 5}
                               << QStringList{"A.", "B.", "C.", "D."} << ":/assets/map2.png" << "";
    QTest::addRow("variant 3") << 3 << QList<int>{2, 2, 2, 3}
                               << QStringList{"A.", "Б.", "В.", "Г."} << ":/assets/map3.png" << "";
}

void TestItemBank::shape()
{
    QFETCH(int, variant);
    QFETCH(QList<int>, descriptionLines);
    QFETCH(QStringList, markers);
    QFETCH(QString, picture);
    QFETCH(QString, mapPlaceholder);
    const VariantContent &v = ItemBank::variant(variant);

    QCOMPARE(v.number, variant);
    QCOMPARE(text(v.label), QString("Вариант №%1").arg(variant));
    QCOMPARE(text(v.mapPicture), picture);

    for (std::size_t i = 0; i < v.questions.size(); ++i) {
        const auto &q = v.questions[i];
        QVERIFY2(text(q.caption).startsWith(QString("%1. ").arg(i + 1)), q.caption.data());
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
        QVERIFY(v.terms[i].placeholder.empty());
        QVERIFY(v.terms[i].markDescription.empty());
    }
    for (std::size_t i = 0; i < v.descriptions.size(); ++i) {
        const auto &prompt = v.descriptions[i].prompt;
        QCOMPARE(int(prompt.count), descriptionLines[int(i)]);
        QVERIFY(text(prompt.first()).startsWith(QString("3.%1. ").arg(i + 1)));
        QVERIFY2(text(prompt.last()).endsWith(" Это"), prompt.last().data());
        QVERIFY(v.descriptions[i].placeholder.empty());
        QVERIFY(v.descriptions[i].markDescription.empty());
        for (std::size_t line = 0; line < prompt.count; ++line) {
            QVERIFY(!prompt.lines[line].empty());
            QVERIFY2(!text(prompt.lines[line]).endsWith(' ') || line + 1 < prompt.count,
                     prompt.lines[line].data());
        }
    }
    std::set<std::string_view> markDescriptions;
    for (std::size_t i = 0; i < v.mapItems.size(); ++i) {
        QCOMPARE(text(v.mapItems[i].marker), markers[int(i)]);
        QCOMPARE(v.mapItems[i].prompt.count, std::size_t(0));
        QCOMPARE(text(v.mapItems[i].placeholder), mapPlaceholder);
        QVERIFY(!v.mapItems[i].markDescription.empty());
        markDescriptions.insert(v.mapItems[i].markDescription);
    }
    QCOMPARE(markDescriptions.size(), v.mapItems.size());
}

void TestItemBank::keysMatchTheAnswerSheet_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("item"); // 0..10 in reading order
    QTest::addColumn<bool>("countryAndCapital");

    for (int variant = 1; variant <= content::kVariantCount; ++variant) {
        for (int item = 0; item < int(content::kWrittenItemCount); ++item) {
            // Variant 1's map items ask for a country and its capital.
            const bool pair = variant == 1 && item >= int(content::kTermCount + content::kDescriptionCount);
            QTest::addRow("variant %d, item %s", variant, kWrittenItemNames[std::size_t(item)])
                << variant << item << pair;
        }
    }
}

// The key accepts every answer on the sheet and, holding one digest for each
// of them (the sheet's forms of an answer differ only in case, which the
// marking forgives) and one for each abbreviation of the term, nothing else.
// An abbreviation is right beside an answer, never alone.
void TestItemBank::keysMatchTheAnswerSheet()
{
    QFETCH(int, variant);
    QFETCH(int, item);
    QFETCH(bool, countryAndCapital);
    const auto items = content::writtenItems(ItemBank::variant(variant));
    const content::AcceptedForms &key = items[std::size_t(item)]->acceptedForms;
    const auto &forms = answersheet::variant(variant).written[std::size_t(item)];

    QCOMPARE(key.shape == content::AnswerShape::CountryAndCapital, countryAndCapital);
    QSet<QString> answers;
    for (const char *form : forms) {
        QVERIFY2(key.accepts(form), form);
        answers.insert(QString::fromUtf8(form).toLower().replace(QStringLiteral("ё"), QStringLiteral("е")));
    }
    const auto &abbreviations = answersheet::variant(variant).abbreviations[std::size_t(item)];
    for (const char *abbreviation : abbreviations) {
        QVERIFY2(!key.accepts(abbreviation), abbreviation);
        const QByteArray beside = QByteArray(forms[0]) + " (" + abbreviation + ")";
        QVERIFY2(key.accepts(beside.constData()), beside.constData());
    }
    QCOMPARE(int(key.count), int(answers.size() + abbreviations.size()));
    for (std::size_t i = 0; i < key.count; ++i) {
        for (std::size_t j = i + 1; j < key.count; ++j)
            QVERIFY(key.digests[i] != key.digests[j]);
    }
    // The salt ties a key to its item: another item's answer is not this one's.
    const auto &next = answersheet::variant(variant).written[std::size_t(item + 1) % items.size()];
    QVERIFY(!key.accepts(next[0]));
}

void TestItemBank::capitalsMatchTheAnswerSheet_data()
{
    QTest::addColumn<int>("variant");
    for (int variant = 1; variant <= content::kVariantCount; ++variant)
        QTest::addRow("variant %d", variant) << variant;
}

void TestItemBank::capitalsMatchTheAnswerSheet()
{
    QFETCH(int, variant);
    const VariantContent &v = ItemBank::variant(variant);
    const answersheet::Variant &sheet = answersheet::variant(variant);

    for (std::size_t i = 0; i < v.questions.size(); ++i)
        QCOMPARE(v.questions[i].keyIndex + 1, sheet.keyedPositions[i]);
    for (std::size_t row = 0; row < v.capitalMatches.size(); ++row) {
        const content::AcceptedCapital &key = v.capitalMatches[row].acceptedCapital;
        QCOMPARE(key.count, std::size_t(1));
        QVERIFY2(key.accepts(sheet.capitals[row]), sheet.capitals[row]);
    }
}

void TestItemBank::noAcceptedTextIsBlankOrMalformed_data()
{
    QTest::addColumn<QByteArray>("form");

    for (int variant = 1; variant <= content::kVariantCount; ++variant) {
        const answersheet::Variant &sheet = answersheet::variant(variant);
        for (std::size_t row = 0; row < sheet.capitals.size(); ++row)
            QTest::addRow("variant %d, capital 1.%zu", variant, row + 1) << QByteArray(sheet.capitals[row]);
        for (std::size_t item = 0; item < sheet.written.size(); ++item) {
            for (std::size_t form = 0; form < sheet.written[item].size(); ++form) {
                QTest::addRow("variant %d, item %s, form %zu", variant, kWrittenItemNames[item], form + 1)
                    << QByteArray(sheet.written[item][form]);
            }
        }
    }
}

// Scoring compares the digests of texts in their one form and nothing else,
// so an empty field, an untouched capital box or a text cut at a NUL earns
// nothing only because no accepted answer is one of those in any form. The
// keys accept exactly the sheet's answers (above), so holding the sheet to it
// holds the bank to it.
void TestItemBank::noAcceptedTextIsBlankOrMalformed()
{
    QFETCH(QByteArray, form);
    QVERIFY(!form.isEmpty());
    QVERIFY(QString::fromUtf8(form).toLower() != keyed::capitalPrompt().toLower());
    QVERIFY(!form.contains('\0'));
    QVERIFY(isUtf8(form));
    QVERIFY(!QString::fromUtf8(form).trimmed().isEmpty());
}

// Texts whose characters are a rule of their own, which a retyping of the
// bank could lose without anyone seeing it on screen.
void TestItemBank::exactTexts_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    const auto &v1 = ItemBank::variant(1);
    const auto &v2 = ItemBank::variant(2);
    const auto &v3 = ItemBank::variant(3);

    // A letter where a digit would look the same.
    QTest::addRow("description heading begins with the Cyrillic Ze")
        << text(v1.descriptionTaskHeading) << QString::fromUtf8("\xD0\x97. Определите страну по ее описанию:");
    QTest::addRow("first marker of variant 3 is a Latin A") << text(v3.mapItems[0].marker) << QString("A.");
    // Spacing and punctuation as handed down.
    QTest::addRow("variant 2 part two heading has no full stop")
        << text(v2.partTwoHeading)
        << "Часть 2. Задания с кратким ответом. Ответом к заданиям этои? части является слово "
           "(словосочетание), цифра или последовательность цифр и букв";
    QTest::addRow("double spaces kept")
        << text(v1.questions[5].caption)
        << "6. Выплавка стали, с использованием  собственных  запасов  железных  руд  и каменного  угля  производится  в:";
    QTest::addRow("trailing space kept") << text(v1.questions[10].caption)
        << "11. Выделите верное утверждение. Наибольший спектр загрязняющих веществ поставляют предприятия промышленности: ";
    QTest::addRow("term prompt with trailing space") << text(v1.terms[0].prompt.first())
        << "2.1. Территория, удаленная от страны и принадлежащая этой стране? Это ";
    QTest::addRow("map heading with trailing space") << text(v3.mapTaskHeading)
        << "4. Напишите названия государств, которые обозначены на политической карте буквами: ";
    QTest::addRow("inner straight quotes") << text(v2.questions[12].options[3])
                                           << "Нью-Йорк - \"экономическая столица США\"";
    // Variant 2, question 9: every option spaces "и" as its key does, so
    // that the key's spacing does not single it out.
    QTest::addRow("variant 2 question 9 option 1") << text(v2.questions[8].options[0]) << "Канаде  и  Казахстане";
    QTest::addRow("variant 2 question 9 option 3") << text(v2.questions[8].options[2]) << "Аргентине  и  Австралии";
    QTest::addRow("variant 2 question 9 option 4") << text(v2.questions[8].options[3]) << "Германии  и  Франции";
}

void TestItemBank::exactTexts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestItemBank::optionsAreDistinct_data()
{
    capitalsMatchTheAnswerSheet_data();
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

void TestItemBank::noDistractorIsRight_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("question"); // 1-based
    QTest::addColumn<QString>("right"); // an option that would be right too

    // Cars: the largest producers besides the keyed one.
    for (const char *country : {"Китай", "Япония", "Германия", "Индия", "Южная Корея"})
        QTest::addRow("variant 1, question 7, %s", country) << 1 << 7 << QString(country);
    // Roads are the longest network of all.
    QTest::addRow("variant 1, question 10, roads") << 1 << 10 << "Автомобильный";
    QTest::addRow("variant 1, question 10, air") << 1 << 10 << "Воздушный";
    QTest::addRow("variant 2, question 3, Venezuela") << 2 << 3 << "Венесуэла";
    QTest::addRow("variant 3, question 4, Europe") << 3 << 4 << "Европа";
}

void TestItemBank::noDistractorIsRight()
{
    QFETCH(int, variant);
    QFETCH(int, question);
    QFETCH(QString, right);
    for (std::string_view option : ItemBank::variant(variant).questions[std::size_t(question - 1)].options)
        QVERIFY2(!text(option).contains(right), option.data());
}

void TestItemBank::keyedOptionDoesNotStandOut_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("question"); // 0-based
    for (int variant = 1; variant <= content::kVariantCount; ++variant) {
        for (int question = 0; question < int(content::kQuestionCount); ++question)
            QTest::addRow("variant %d, question %d", variant, question + 1) << variant << question;
    }
}

// Spacing shows on screen: a keyed option that alone has a doubled, leading or
// trailing space singles itself out.
void TestItemBank::keyedOptionDoesNotStandOut()
{
    QFETCH(int, variant);
    QFETCH(int, question);
    const content::ChoiceQuestion &q = ItemBank::variant(variant).questions[std::size_t(question)];

    const QList<QPair<const char *, bool (*)(const QString &)>> marks = {
        {"a doubled space", [](const QString &option) { return option.contains("  "); }},
        {"a leading space", [](const QString &option) { return option.startsWith(' '); }},
        {"a trailing space", [](const QString &option) { return option.endsWith(' '); }},
    };
    for (const auto &mark : marks) {
        if (!mark.second(text(q.options[std::size_t(q.keyIndex)])))
            continue;
        int others = 0;
        for (std::size_t i = 0; i < q.options.size(); ++i)
            others += (int(i) != q.keyIndex && mark.second(text(q.options[i]))) ? 1 : 0;
        QVERIFY2(others > 0, qPrintable(QString("only the keyed option has %1").arg(mark.first)));
    }
}

void TestItemBank::partTwoTextsSpellYe_data()
{
    QTest::addColumn<QString>("shown");
    for (int variant = 1; variant <= content::kVariantCount; ++variant) {
        for (const PartTwoText &t : partTwoTexts(ItemBank::variant(variant)))
            QTest::addRow("variant %d, %s", variant, qPrintable(t.name)) << text(t.text);
    }
}

// The part-two page's own texts write е for ё ("ее столицей", "по ее
// описанию"); the texts the bank supplies for it do the same.
void TestItemBank::partTwoTextsSpellYe()
{
    QFETCH(QString, shown);
    QVERIFY2(!shown.contains(QChar(0x0451)) && !shown.contains(QChar(0x0401)), qPrintable(shown));
}

void TestItemBank::markDescriptionsGiveNoAnswerAway_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("mark"); // 0..3 in marker order
    for (int variant = 1; variant <= content::kVariantCount; ++variant) {
        const VariantContent &v = ItemBank::variant(variant);
        for (int mark = 0; mark < int(content::kMapItemCount); ++mark) {
            QTest::addRow("variant %d, mark %s", variant, v.mapItems[std::size_t(mark)].marker.data())
                << variant << mark;
        }
    }
}

// A description says where its mark stands, never which country it is, nor
// which country any other mark of the map is.
void TestItemBank::markDescriptionsGiveNoAnswerAway()
{
    QFETCH(int, variant);
    QFETCH(int, mark);
    const QString description = text(ItemBank::variant(variant).mapItems[std::size_t(mark)].markDescription);
    const QList<QStringList> &stems = kMarkStems[variant - 1];

    // The first stem finds the answer it guards.
    const std::size_t item = content::kTermCount + content::kDescriptionCount + std::size_t(mark);
    const QString answer = QString::fromUtf8(answersheet::variant(variant).written[item][0]);
    QVERIFY2(hasWordStartingWith(answer, stems[mark].first()), qPrintable(answer));

    for (int other = 0; other < stems.size(); ++other) {
        for (const QString &stem : stems[other]) {
            QVERIFY2(!hasWordStartingWith(description, stem),
                     qPrintable(QString("\"%1\" in: %2").arg(stem, description)));
        }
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

void TestItemBank::wrongVariantNumberStops_data()
{
    QTest::addColumn<int>("number");
    QTest::addRow("0") << 0;
    QTest::addRow("one past the last") << content::kVariantCount + 1;
    QTest::addRow("negative") << -1;
}

// Looking up a variant the bank does not have ends the program, in a debug and
// in a release build, rather than showing a student some other variant.
void TestItemBank::wrongVariantNumberStops()
{
    QFETCH(int, number);
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kLookUpVariable, QString::number(number));
    copy.setProcessEnvironment(environment);
    copy.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(copy.waitForFinished(30000));
    const QByteArray output = copy.readAllStandardOutput();
    QVERIFY2(!output.contains("looked up"), output.constData());
    QVERIFY(copy.exitStatus() == QProcess::CrashExit || copy.exitCode() != 0);

    // The same copy with a right number does return it.
    environment.insert(kLookUpVariable, QString::number(content::kVariantCount));
    copy.setProcessEnvironment(environment);
    copy.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(copy.waitForFinished(30000));
    QCOMPARE(copy.readAllStandardOutput().trimmed(), QByteArray("looked up Вариант №3"));
    QCOMPARE(copy.exitCode(), 0);
}

int main(int argc, char *argv[])
{
    if (const char *number = std::getenv(kLookUpVariable)) {
        const VariantContent &v = ItemBank::variant(std::atoi(number));
        std::printf("looked up %.*s\n", int(v.label.size()), v.label.data());
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestItemBank test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_itembank.moc"
