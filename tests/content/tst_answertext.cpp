// The one form in which typed and accepted answers are compared, and how a
// country-and-capital answer reads as two names.

#include "AnswerText.h"

#include <QtTest>

using content::AnswerText;
using content::NamePair;
using content::normalizedAnswer;

// The bank's digests are made from this form by the compiler.
static_assert(normalizedAnswer("  ДАНИЯ —\u00A0Копенгаген. ").view() == "дания-копенгаген");
static_assert(!normalizedAnswer("\xC0\xAF").valid);

namespace {

QByteArray form(const QByteArray &text)
{
    const AnswerText normal = normalizedAnswer(std::string_view(text.constData(), std::size_t(text.size())));
    return normal.valid ? QByteArray(normal.view().data(), int(normal.size)) : QByteArray("(no answer)");
}

QByteArray repeated(const char *piece, int times)
{
    return QByteArray(piece).repeated(times);
}

} // namespace

class TestAnswerText : public QObject {
    Q_OBJECT

private slots:
    void oneForm_data();
    void oneForm();
    void namePairs_data();
    void namePairs();
};

void TestAnswerText::oneForm_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::addRow("Cyrillic capitals") << QByteArray("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ")
                                       << QByteArray("абвгдеежзийклмнопрстуфхцчшщъыьэюя");
    QTest::addRow("Cyrillic small letters") << QByteArray("абвгдеёжзийклмнопрстуфхцчшщъыьэюя")
                                            << QByteArray("абвгдеежзийклмнопрстуфхцчшщъыьэюя");
    QTest::addRow("Cyrillic capitals before А") << QByteArray("ЀЂЃЄЅІЇЈЉЊЋЌЍЎЏ") << QByteArray("ѐђѓєѕіїјљњћќѝўџ");
    QTest::addRow("Latin look-alikes") << QByteArray("AaBCcEeHKMOoPpTXxy") << QByteArray("аавссеенкмоорртхху");
    QTest::addRow("other Latin letters stay") << QByteArray("dnY") << QByteArray("dnY");
    QTest::addRow("spaces at the ends and inside") << QByteArray(" \t а \xC2\xA0\xE2\x80\x83 б\r\n") << QByteArray("а б");
    QTest::addRow("no space beside a dash") << QByteArray("а \xE2\x80\x94 б - в -г- д") << QByteArray("а-б-в-г-д");
    QTest::addRow("minus sign and figure dash") << QByteArray("а\xE2\x88\x92б\xE2\x80\x92в") << QByteArray("а-б-в");
    QTest::addRow("final full stop") << QByteArray("рим.") << QByteArray("рим");
    QTest::addRow("final full stop after a space") << QByteArray("рим . ") << QByteArray("рим");
    QTest::addRow("only one final full stop") << QByteArray("рим..") << QByteArray("рим.");
    QTest::addRow("inner full stop stays") << QByteArray("р.им") << QByteArray("р.им");
    QTest::addRow("other punctuation stays") << QByteArray("рим, (рим): «рим»!") << QByteArray("рим, (рим): «рим»!");
    QTest::addRow("empty") << QByteArray("") << QByteArray("");
    QTest::addRow("spaces only") << QByteArray("   ") << QByteArray("");
    QTest::addRow("NUL stays") << QByteArray("рим\0", 7) << QByteArray("рим\0", 7);
    QTest::addRow("four-byte code point stays") << QByteArray("Рим\xF0\x9F\x8C\x8D") << QByteArray("рим\xF0\x9F\x8C\x8D");
    QTest::addRow("a stray continuation byte") << QByteArray("р\x80им") << QByteArray("(no answer)");
    QTest::addRow("a sequence cut short") << QByteArray("рим\xD0") << QByteArray("(no answer)");
    QTest::addRow("an overlong slash") << QByteArray("\xC0\xAF") << QByteArray("(no answer)");
    QTest::addRow("a surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("(no answer)");
    QTest::addRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << QByteArray("(no answer)");
    QTest::addRow("a five-byte lead") << QByteArray("\xF8\x88\x80\x80\x80") << QByteArray("(no answer)");
    QTest::addRow("cp1251") << QByteArray("\xDF\xEF\xEE\xED\xE8\xFF") << QByteArray("(no answer)");
    // The longest accepted answer fits; a text whose one form is longer than
    // that and its room is no answer, however it began.
    QTest::addRow("the longest answer") << repeated("я", 100) << repeated("я", 100);
    QTest::addRow("too long") << repeated("я", 102) << QByteArray("(no answer)");
    QTest::addRow("long only in spaces") << QByteArray("Рим") + repeated(" ", 1000) << QByteArray("рим");
    QTest::addRow("long in spaces inside") << QByteArray("Р") + repeated(" \t", 1000) + "им" << QByteArray("р им");
}

void TestAnswerText::oneForm()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(form(text), expected);
}

void TestAnswerText::namePairs_data()
{
    QTest::addColumn<QByteArray>("normal"); // a text in its one form
    QTest::addColumn<QStringList>("pairs");  // "first|second", in the order read

    QTest::addRow("hyphen") << QByteArray("дания-копенгаген") << QStringList{"дания|копенгаген"};
    QTest::addRow("comma") << QByteArray("дания, копенгаген") << QStringList{"дания|копенгаген"};
    QTest::addRow("colon") << QByteArray("дания :копенгаген") << QStringList{"дания|копенгаген"};
    QTest::addRow("brackets") << QByteArray("дания (копенгаген)") << QStringList{"дания|копенгаген"};
    QTest::addRow("brackets without a space") << QByteArray("дания(копенгаген)") << QStringList{"дания|копенгаген"};
    QTest::addRow("names with spaces") << QByteArray("южная корея-сеул") << QStringList{"южная корея|сеул"};
    QTest::addRow("every join is tried") << QByteArray("а-б, в") << QStringList{"а|б, в", "а-б|в"};
    QTest::addRow("one name") << QByteArray("дания") << QStringList{};
    QTest::addRow("a space is no join") << QByteArray("дания копенгаген") << QStringList{};
    QTest::addRow("an empty name") << QByteArray("-копенгаген") << QStringList{};
    QTest::addRow("empty brackets") << QByteArray("дания ()") << QStringList{};
    QTest::addRow("brackets alone") << QByteArray("(копенгаген)") << QStringList{};
    QTest::addRow("brackets not at the end") << QByteArray("дания (копенгаген) да") << QStringList{};
}

void TestAnswerText::namePairs()
{
    QFETCH(QByteArray, normal);
    QFETCH(QStringList, pairs);
    QStringList read;
    const bool stopped = content::anyNamePair(std::string_view(normal.constData(), std::size_t(normal.size())),
                                              [&](const NamePair &pair) {
                                                  read << QString::fromUtf8(pair.first.data(), int(pair.first.size()))
                                                              + QLatin1Char('|')
                                                              + QString::fromUtf8(pair.second.data(), int(pair.second.size()));
                                                  return false;
                                              });
    QVERIFY(!stopped);
    QCOMPARE(read, pairs);
    // A visit that returns true ends the reading there.
    int visits = 0;
    const bool found = content::anyNamePair(std::string_view(normal.constData(), std::size_t(normal.size())),
                                            [&](const NamePair &) { return ++visits > 0; });
    QCOMPARE(found, !pairs.isEmpty());
    QCOMPARE(visits, pairs.isEmpty() ? 0 : 1);
}

QTEST_APPLESS_MAIN(TestAnswerText)
#include "tst_answertext.moc"
