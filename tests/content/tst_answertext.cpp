// The one form in which typed and accepted answers are compared, and how a
// text in that form is read: as a country and its capital, as two names of
// one item, with its school abbreviations written out.

#include "AnswerText.h"

#include <QtTest>

using content::AnswerText;
using content::NamePair;
using content::normalizedAnswer;

// The bank's digests are made from this form by the compiler.
static_assert(normalizedAnswer("  ДАНИЯ —\u00A0Копенгаген. ").view() == "дания-копенгаген");
// The two bytes are an overlong spelling of "/", which UTF-8 forbids. Checking it here as well as
// in a data row proves that the constexpr path rejects malformed bytes too, so a broken check
// stops the build.
static_assert(!normalizedAnswer("\xC0\xAF").valid);

namespace {

// Turns a rejected text into the marker "(no answer)", so that a data row can expect a rejection
// and still tell it from a valid text whose one form is empty, as with the row of spaces only.
QByteArray form(const QByteArray &text)
{
    // The length is passed explicitly because a view made from the pointer alone would end at the
    // first NUL, and one row has a NUL inside its text.
    const AnswerText normal = normalizedAnswer(std::string_view(text.constData(), std::size_t(text.size())));
    // The bytes are copied into the QByteArray, so the result outlives the local normal.
    return normal.valid ? QByteArray(normal.view().data(), int(normal.size)) : QByteArray("(no answer)");
}

// The count is of pieces, not bytes: repeated("я", 100) is 200 bytes, since a Cyrillic letter
// takes two in UTF-8. The length rows below depend on that difference.
QByteArray repeated(const char *piece, int times)
{
    return QByteArray(piece).repeated(times);
}

} // namespace

// Qt Test finds the tests through the private slots and runs each one once for every row that the
// slot of the same name with _data adds. A new test therefore has to be declared here, and its
// data slot must keep the matching name.
class TestAnswerText : public QObject {
    Q_OBJECT

private slots:
    void oneForm_data();
    void oneForm();
    void namePairs_data();
    void namePairs();
    void twoNames_data();
    void twoNames();
    void abbreviationReadings_data();
    void abbreviationReadings();
};

// Each row gives raw typed bytes and the one form expected from them. The groups run from letter
// folding through spaces, dashes, end marks, quotes and dropped words to malformed and overlong
// input.
void TestAnswerText::oneForm_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    // Ё folds to plain е, so the expected text has two е in a row where the alphabet has Е and Ё.
    QTest::addRow("Cyrillic capitals") << QByteArray("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ")
                                       << QByteArray("абвгдеежзийклмнопрстуфхцчшщъыьэюя");
    QTest::addRow("Cyrillic small letters") << QByteArray("абвгдеёжзийклмнопрстуфхцчшщъыьэюя")
                                            << QByteArray("абвгдеежзийклмнопрстуфхцчшщъыьэюя");
    // These capitals lie 0x50 below their small letters in Unicode, while А to Я lie 0x20 below
    // theirs, so they need a row of their own. Ё belongs to the same block but is missing here
    // because it becomes е instead of ё.
    QTest::addRow("Cyrillic capitals before А") << QByteArray("ЀЂЃЄЅІЇЈЉЊЋЌЍЎЏ") << QByteArray("ѐђѓєѕіїјљњћќѝўџ");
    // The folding goes by shape and so by case: capital B becomes в and small y becomes у. The
    // next row shows the other side, where capital Y is left alone and not even made small.
    QTest::addRow("Latin look-alikes") << QByteArray("AaBCcEeHKMOoPpTXxy") << QByteArray("аавссеенкмоорртхху");
    QTest::addRow("other Latin letters stay") << QByteArray("dnY") << QByteArray("dnY");
    // The run inside mixes a space, a no-break space and an em space, and still comes out as a
    // single plain space; the tab and line break at the ends vanish.
    QTest::addRow("spaces at the ends and inside") << QByteArray(" \t а \xC2\xA0\xE2\x80\x83 б\r\n") << QByteArray("а б");
    QTest::addRow("no space beside a dash") << QByteArray("а \xE2\x80\x94 б - в -г- д") << QByteArray("а-б-в-г-д");
    QTest::addRow("minus sign and figure dash") << QByteArray("а\xE2\x88\x92б\xE2\x80\x92в") << QByteArray("а-б-в");
    QTest::addRow("final full stop") << QByteArray("рим.") << QByteArray("рим");
    QTest::addRow("final full stop after a space") << QByteArray("рим . ") << QByteArray("рим");
    // Spaces between the marks must not stop the trimming: here it has to get past a full stop, an
    // ellipsis and the commas before them to reach the word.
    QTest::addRow("a run of end marks") << QByteArray("рим.,!;\xE2\x80\xA6 . ") << QByteArray("рим");
    QTest::addRow("end marks at the start stay") << QByteArray(".рим") << QByteArray(".рим");
    QTest::addRow("a question mark stays") << QByteArray("рим?") << QByteArray("рим?");
    QTest::addRow("inner full stop stays") << QByteArray("р.им") << QByteArray("р.им");
    QTest::addRow("inner punctuation stays") << QByteArray("рим, (рим): «рим» рим") << QByteArray("рим, (рим): «рим» рим");
    QTest::addRow("straight quotes around") << QByteArray("\"Рим\"") << QByteArray("рим");
    // The closing quote is not last in the text, so the full stop has to go before the quotes can
    // be recognised as standing at the ends.
    QTest::addRow("guillemets around, end marks after") << QByteArray("«Рим».") << QByteArray("рим");
    QTest::addRow("curly and low quotes around") << QByteArray("\xE2\x80\x9E\xE2\x80\x9CРим\xE2\x80\x9D\xE2\x80\x99")
                                                 << QByteArray("рим");
    QTest::addRow("a quote at one end only") << QByteArray("'Рим") << QByteArray("рим");
    QTest::addRow("a run of dashes is one") << QByteArray("а--б \xE2\x80\x94 - в") << QByteArray("а-б-в");
    // A run of single letters, each with its full stop, is joined into one word. The rows after it
    // set the limits: one such letter, or a letter followed by a whole word, keeps its full stop.
    QTest::addRow("letters with full stops") << QByteArray("Н.Т.Р.") << QByteArray("нтр");
    QTest::addRow("letters with full stops and spaces") << QByteArray("Н. Т. Р.") << QByteArray("нтр");
    QTest::addRow("letters with full stops in a text") << QByteArray("эпоха Н.Т.Р.") << QByteArray("эпоха нтр");
    QTest::addRow("one letter with a full stop stays") << QByteArray("р. рим") << QByteArray("р. рим");
    QTest::addRow("a letter and a word stay") << QByteArray("р.рим") << QByteArray("р.рим");
    // The word for a city goes when a name follows it, with or without its full stop or a space.
    // At the end of a text there is no name after it, so "Рим г." loses just the final full stop
    // and keeps the г.
    QTest::addRow("г. before a name") << QByteArray("г. Рим") << QByteArray("рим");
    QTest::addRow("г. with no space") << QByteArray("Г.Рим") << QByteArray("рим");
    QTest::addRow("г without its full stop") << QByteArray("г Рим") << QByteArray("рим");
    QTest::addRow("город") << QByteArray("город Рим") << QByteArray("рим");
    QTest::addRow("столица after a dash") << QByteArray("Италия - столица Рим") << QByteArray("италия-рим");
    QTest::addRow("г. after a comma") << QByteArray("Италия,г.Рим") << QByteArray("италия,рим");
    // Dropping the word leaves the country in the genitive, "италии"; normalizing does not turn it
    // back into "италия".
    QTest::addRow("столица of a country stays a genitive") << QByteArray("Столица Италии - Рим") << QByteArray("италии-рим");
    QTest::addRow("г. at the end stays") << QByteArray("Рим г.") << QByteArray("рим г");
    QTest::addRow("a word that begins with г stays") << QByteArray("гос. Рим") << QByteArray("гос. рим");
    QTest::addRow("столица alone stays") << QByteArray("Столица") << QByteArray("столица");
    QTest::addRow("empty") << QByteArray("") << QByteArray("");
    QTest::addRow("spaces only") << QByteArray("   ") << QByteArray("");
    // The size 7 is six bytes for the three letters and one for the NUL. Without it QByteArray
    // would stop at the NUL and the row would test plain "рим".
    QTest::addRow("NUL stays") << QByteArray("рим\0", 7) << QByteArray("рим\0", 7);
    QTest::addRow("four-byte code point stays") << QByteArray("Рим\xF0\x9F\x8C\x8D") << QByteArray("рим\xF0\x9F\x8C\x8D");
    // From here to the cp1251 row the bytes are not well-formed UTF-8. One bad sequence rejects
    // the whole text; nothing is skipped or replaced.
    QTest::addRow("a stray continuation byte") << QByteArray("р\x80им") << QByteArray("(no answer)");
    QTest::addRow("a sequence cut short") << QByteArray("рим\xD0") << QByteArray("(no answer)");
    QTest::addRow("an overlong slash") << QByteArray("\xC0\xAF") << QByteArray("(no answer)");
    QTest::addRow("a surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("(no answer)");
    QTest::addRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << QByteArray("(no answer)");
    QTest::addRow("a five-byte lead") << QByteArray("\xF8\x88\x80\x80\x80") << QByteArray("(no answer)");
    QTest::addRow("cp1251") << QByteArray("\xDF\xEF\xEE\xED\xE8\xFF") << QByteArray("(no answer)");
    // Two of the longest accepted answers fit; a text whose one form is longer
    // than its room is no answer, however it began or ends.
    QTest::addRow("the longest answer") << repeated("я", 100) << repeated("я", 100);
    // The expected form is 403 bytes: two names of 200, a space and two brackets. It has to fit,
    // while the 418 bytes of the next row must not, so the room may be resized only between those
    // bounds unless these rows change too.
    QTest::addRow("two of the longest answers") << repeated("я", 100) + " (" + repeated("я", 100) + ")."
                                                << repeated("я", 100) + " (" + repeated("я", 100) + ")";
    QTest::addRow("too long") << repeated("я", 209) << QByteArray("(no answer)");
    // The marks count against the room although they would be trimmed at the end: 6 bytes of
    // letters and 420 marks make 426, so the text is refused instead of becoming "рим".
    QTest::addRow("too long, however it ends") << QByteArray("Рим") + repeated("!", 420) << QByteArray("(no answer)");
    // Spaces, unlike end marks, use up no room however many there are, since a run is held as one
    // space at most.
    QTest::addRow("long only in spaces") << QByteArray("Рим") + repeated(" ", 1000) << QByteArray("рим");
    QTest::addRow("long in spaces inside") << QByteArray("Р") + repeated(" \t", 1000) + "им" << QByteArray("р им");
}

void TestAnswerText::oneForm()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(form(text), expected);
}

// Pairs are listed in the order their joins stand in the text, and QCOMPARE checks that order too.
// A space counts as a join of its own, so a comma followed by a space gives two pairs: one split
// at the comma, one at the space.
void TestAnswerText::namePairs_data()
{
    QTest::addColumn<QByteArray>("normal"); // a text in its one form
    QTest::addColumn<QStringList>("pairs");  // "first|second", in the order read

    // "first|second" in either order, "first~second" in this order only.
    QTest::addRow("hyphen") << QByteArray("дания-копенгаген") << QStringList{"дания|копенгаген"};
    QTest::addRow("comma") << QByteArray("дания, копенгаген") << QStringList{"дания|копенгаген", "дания,~копенгаген"};
    QTest::addRow("colon") << QByteArray("дания :копенгаген") << QStringList{"дания~:копенгаген", "дания|копенгаген"};
    QTest::addRow("semicolon") << QByteArray("дания;копенгаген") << QStringList{"дания|копенгаген"};
    QTest::addRow("slash") << QByteArray("дания/копенгаген") << QStringList{"дания|копенгаген"};
    // The space comes first and leaves the brackets on the second name; the opening bracket comes
    // next and gives both names bare, without the space before it or the closing bracket.
    QTest::addRow("brackets") << QByteArray("дания (копенгаген)") << QStringList{"дания~(копенгаген)", "дания|копенгаген"};
    QTest::addRow("brackets without a space") << QByteArray("дания(копенгаген)") << QStringList{"дания|копенгаген"};
    QTest::addRow("names with spaces") << QByteArray("южная корея-сеул") << QStringList{"южная~корея-сеул", "южная корея|сеул"};
    QTest::addRow("every join is tried") << QByteArray("а-б, в") << QStringList{"а|б, в", "а-б|в", "а-б,~в"};
    QTest::addRow("a space joins in order") << QByteArray("дания копенгаген") << QStringList{"дания~копенгаген"};
    QTest::addRow("a space at every place") << QByteArray("королевство дания копенгаген")
                                            << QStringList{"королевство~дания копенгаген", "королевство дания~копенгаген"};
    QTest::addRow("one name") << QByteArray("дания") << QStringList{};
    QTest::addRow("an empty name") << QByteArray("-копенгаген") << QStringList{};
    // The brackets hold no name and so give no pair, but the space before them still splits the
    // text, with "()" as its second part.
    QTest::addRow("empty brackets") << QByteArray("дания ()") << QStringList{"дания~()"};
    QTest::addRow("brackets alone") << QByteArray("(копенгаген)") << QStringList{};
    QTest::addRow("brackets not at the end") << QByteArray("дания (копенгаген) да")
                                             << QStringList{"дания~(копенгаген) да", "дания (копенгаген)~да"};
}

// Reads each text twice: once with a visitor that refuses every pair, to collect them all, and
// once with one that accepts the first, to prove that the reading stops there.
void TestAnswerText::namePairs()
{
    QFETCH(QByteArray, normal);
    QFETCH(QStringList, pairs);
    QStringList read;
    const bool stopped = content::anyNamePair(std::string_view(normal.constData(), std::size_t(normal.size())),
                                              [&](const NamePair &pair) {
                                                  // The views point into the middle of normal and have
                                                  // no NUL after them, so their sizes must be passed
                                                  // along.
                                                  read << QString::fromUtf8(pair.first.data(), int(pair.first.size()))
                                                              + QLatin1Char(pair.inOrder ? '~' : '|')
                                                              + QString::fromUtf8(pair.second.data(), int(pair.second.size()));
                                                  return false;
                                              });
    QVERIFY(!stopped);
    QCOMPARE(read, pairs);
    // A visit that returns true ends the reading there.
    int visits = 0;
    // The count is raised before the comparison, so the first pair already returns true and a
    // second visit would show up as visits being 2.
    const bool found = content::anyNamePair(std::string_view(normal.constData(), std::size_t(normal.size())),
                                            [&](const NamePair &) { return ++visits > 0; });
    QCOMPARE(found, !pairs.isEmpty());
    QCOMPARE(visits, pairs.isEmpty() ? 0 : 1);
}

// Stricter than the name pairs above: spaces, commas and hyphens do not separate names here, so
// "научно-техническая революция" stays whole. Just closing brackets at the end or a single slash
// will do, with a name on both sides.
void TestAnswerText::twoNames_data()
{
    QTest::addColumn<QByteArray>("normal"); // a text in its one form
    QTest::addColumn<QString>("names");     // "first|second" ("first(second)" when bracketed), or empty

    QTest::addRow("brackets") << QByteArray("мьянма (бирма)") << "мьянма(бирма)";
    QTest::addRow("brackets without a space") << QByteArray("мьянма(бирма)") << "мьянма(бирма)";
    QTest::addRow("spaces inside the brackets") << QByteArray("мьянма ( бирма )") << "мьянма(бирма)";
    QTest::addRow("names of two words") << QByteArray("нтр (научно-техническая революция)")
                                        << "нтр(научно-техническая революция)";
    QTest::addRow("slash") << QByteArray("мьянма / бирма") << "мьянма|бирма";
    // With two slashes there is no telling which two names are meant, so nothing is read rather
    // than the first two.
    QTest::addRow("two slashes") << QByteArray("мьянма/бирма/лаос") << "";
    QTest::addRow("one name") << QByteArray("мьянма") << "";
    QTest::addRow("brackets alone") << QByteArray("(бирма)") << "";
    QTest::addRow("empty brackets") << QByteArray("мьянма ( )") << "";
    QTest::addRow("brackets not at the end") << QByteArray("мьянма (бирма) лаос") << "";
    QTest::addRow("a slash with nothing after it") << QByteArray("мьянма/") << "";
    QTest::addRow("a word between") << QByteArray("мьянма или бирма") << "";
}

// The visitor accepts whatever it is given, so stopped tells whether a reading was found at all.
// Without one, read stays a null QString, which compares equal to the empty names of the row.
void TestAnswerText::twoNames()
{
    QFETCH(QByteArray, normal);
    QFETCH(QString, names);
    QString read;
    const auto text = [](std::string_view view) { return QString::fromUtf8(view.data(), int(view.size())); };
    const bool stopped = content::anyTwoNames(std::string_view(normal.constData(), std::size_t(normal.size())),
                                              [&](std::string_view first, std::string_view second, bool bracketed) {
                                                  read = bracketed ? text(first) + '(' + text(second) + ')'
                                                                   : text(first) + '|' + text(second);
                                                  return true;
                                              });
    QCOMPARE(read, names);
    QCOMPARE(stopped, !names.isEmpty());
}

// The full stop after an abbreviation is optional. An abbreviation counts at the start of a word,
// also right after an opening bracket, but not after a letter or a hyphen.
void TestAnswerText::abbreviationReadings_data()
{
    QTest::addColumn<QByteArray>("normal");  // a text in its one form
    QTest::addColumn<QStringList>("readings"); // in the order read

    QTest::addRow("none") << QByteArray("территория государства") << QStringList{"территория государства"};
    QTest::addRow("гос-ва") << QByteArray("территория гос-ва") << QStringList{"территория государства"};
    QTest::addRow("гос-во") << QByteArray("унитарное гос-во") << QStringList{"унитарное государство"};
    // The short form does not show case or gender, so it is read four ways, in this fixed order;
    // "гос-ва" and "гос-во" show their ending and have one reading each.
    QTest::addRow("гос. in every reading") << QByteArray("гос. территория")
                                           << QStringList{"государство территория", "государства территория",
                                                          "государственная территория", "государственное территория"};
    QTest::addRow("гос at the end") << QByteArray("унитарное гос")
                                    << QStringList{"унитарное государство", "унитарное государства",
                                                   "унитарное государственная", "унитарное государственное"};
    QTest::addRow("межд. and эконом.") << QByteArray("межд. эконом. интеграция")
                                       << QStringList{"международная экономическая интеграция"};
    QTest::addRow("междунар and экон") << QByteArray("междунар экон интеграция")
                                       << QStringList{"международная экономическая интеграция"};
    // The full stop was all that parted the words, so a space has to be put in its place; before a
    // closing bracket, as in the next row, none is added.
    QTest::addRow("сауд. with no space after it") << QByteArray("сауд.аравия") << QStringList{"саудовская аравия"};
    QTest::addRow("in brackets") << QByteArray("аравия (сауд.)") << QStringList{"аравия (саудовская)"};
    QTest::addRow("inside a word stays") << QByteArray("госпиталь") << QStringList{"госпиталь"};
    QTest::addRow("at the end of a word stays") << QByteArray("агос") << QStringList{"агос"};
    QTest::addRow("after a hyphen stays") << QByteArray("а-гос") << QStringList{"а-гос"};
    QTest::addRow("more than three are read as written") << QByteArray("сауд сауд сауд сауд")
                                                         << QStringList{"сауд сауд сауд сауд"};
}

// Refusing each reading makes the visitor see them all. A text with nothing to write out is still
// visited once, as it stands, so the list is not empty for it.
void TestAnswerText::abbreviationReadings()
{
    QFETCH(QByteArray, normal);
    QFETCH(QStringList, readings);
    QStringList read;
    const std::string_view view(normal.constData(), std::size_t(normal.size()));
    const bool stopped = content::anyAbbreviationReading(view, [&](std::string_view reading) {
        read << QString::fromUtf8(reading.data(), int(reading.size()));
        return false;
    });
    QVERIFY(!stopped);
    QCOMPARE(read, readings);
    // The bank holds no accepted answer that has one (VariantTable.h).
    const bool whole = readings == QStringList{QString::fromUtf8(normal)};
    // A text whose sole reading is itself should have no abbreviation. The row with four of them
    // is the exception: it is read as written yet does contain them. It is picked out by the start
    // of its tag, so renaming that row breaks this check.
    QCOMPARE(content::hasSchoolAbbreviation(view), !whole || QByteArray(QTest::currentDataTag()).startsWith("more than"));
}

// No application object is created, which is enough here because the tests work on byte arrays and
// strings and need no event loop or windows.
QTEST_APPLESS_MAIN(TestAnswerText)
#include "tst_answertext.moc"
