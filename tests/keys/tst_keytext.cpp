// The program is handed to students, and anyone can run `strings` on it. The
// accepted forms of the written items and the capital of each country are the
// answer key: none of them may stand in the built program as UTF-8 or
// UTF-16LE text, unless the same text is shown on screen anyway (a country in
// a capital row, an option of part one, a capital in the list), in which case
// the row is skipped with the text that shows it. Qt's Russian texts, which
// the program holds whole as Qt's file of them, are left out of the scan:
// they are Qt's, and their binary numbers beside big-endian UTF-16 can read
// as a short word in UTF-16LE ("МХ" from a length of 28 and "Хангыль").

#include "ItemBank.h"
#include "KeyedAnswers.h"

#include <QFile>
#include <QtTest>

#include <string_view>
#include <vector>

using content::ItemBank;
using content::VariantContent;

namespace {

using keyed::kWrittenItemNames;

// Every text of a variant that the windows show or give a screen reader.
std::vector<std::string_view> shownTexts(const VariantContent &v)
{
    std::vector<std::string_view> texts = {
        v.label, v.partOneHeading, v.partTwoHeading, v.capitalTaskHeading,
        v.countryColumnCaption, v.capitalColumnCaption, v.termTaskHeading,
        v.descriptionTaskHeading, v.mapTaskHeading,
    };
    for (const content::ChoiceQuestion &question : v.questions) {
        texts.push_back(question.caption);
        texts.insert(texts.end(), question.options.begin(), question.options.end());
    }
    texts.insert(texts.end(), v.capitalChoices.begin(), v.capitalChoices.end());
    for (const content::CapitalMatch &row : v.capitalMatches)
        texts.push_back(row.country);
    for (const content::WrittenItem *item : content::writtenItems(v)) {
        texts.insert(texts.end(), item->prompt.lines.begin(),
                     item->prompt.lines.begin() + std::ptrdiff_t(item->prompt.count));
        texts.push_back(item->marker);
        texts.push_back(item->placeholder);
        texts.push_back(item->markDescription);
    }
    return texts;
}

// The shown text of any variant that holds the form, or an empty view.
std::string_view shownTextHolding(std::string_view form)
{
    for (int number = 1; number <= content::kVariantCount; ++number) {
        for (std::string_view text : shownTexts(ItemBank::variant(number))) {
            if (text.find(form) != std::string_view::npos)
                return text;
        }
    }
    return {};
}

QByteArray utf16le(const QString &text)
{
    QByteArray bytes;
    for (QChar unit : text) {
        bytes.append(char(unit.unicode() & 0xff));
        bytes.append(char(unit.unicode() >> 8));
    }
    return bytes;
}

} // namespace

class TestKeyText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void scanFindsTextsOfBothEncodings_data();
    void scanFindsTextsOfBothEncodings();
    void keyIsNotInTheProgram_data();
    void keyIsNotInTheProgram();

private:
    QByteArray m_program;
};

void TestKeyText::initTestCase()
{
    QFile file(QStringLiteral(GEO_PROGRAM_FILE));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    m_program = file.readAll();
    qInfo("read %s: %lld bytes", qPrintable(file.fileName()), qlonglong(m_program.size()));
    QFile translations(QStringLiteral(GEO_QT_TRANSLATION_FILE));
    QVERIFY2(translations.open(QIODevice::ReadOnly), qPrintable(translations.fileName()));
    const QByteArray qt = translations.readAll();
    for (auto at = m_program.indexOf(qt); !qt.isEmpty() && at >= 0; at = m_program.indexOf(qt, at))
        m_program.replace(at, qt.size(), QByteArray(qt.size(), '\0'));
}

// Without these the checks below could pass on a scan that sees nothing.
void TestKeyText::scanFindsTextsOfBothEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::addRow("UTF-8 of the item bank") << QByteArray("Вариант №1");
    QTest::addRow("UTF-16LE of the start window's button") << utf16le(QStringLiteral("Продолжить"));
}

void TestKeyText::scanFindsTextsOfBothEncodings()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(m_program.contains(bytes));
}

void TestKeyText::keyIsNotInTheProgram_data()
{
    QTest::addColumn<QString>("form");

    for (int number = 1; number <= content::kVariantCount; ++number) {
        const answersheet::Variant &sheet = answersheet::variant(number);
        for (std::size_t row = 0; row < sheet.capitals.size(); ++row) {
            QTest::addRow("variant %d, capital of row 1.%zu", number, row + 1)
                << QString::fromUtf8(sheet.capitals[row]);
        }
        for (std::size_t item = 0; item < sheet.written.size(); ++item) {
            for (std::size_t form = 0; form < sheet.written[item].size(); ++form) {
                QTest::addRow("variant %d, item %s, form %zu", number, kWrittenItemNames[item], form + 1)
                    << QString::fromUtf8(sheet.written[item][form]);
            }
            for (const char *abbreviation : sheet.abbreviations[item]) {
                QTest::addRow("variant %d, item %s, abbreviation %s", number, kWrittenItemNames[item], abbreviation)
                    << QString::fromUtf8(abbreviation);
            }
        }
    }
    // What the marking reads school abbreviations as: words of the key.
    for (const char *word : {"государство", "государства", "государственная", "государственное",
                             "международная", "экономическая", "саудовская"})
        QTest::addRow("an abbreviation read as %s", word) << QString::fromUtf8(word);
}

void TestKeyText::keyIsNotInTheProgram()
{
    QFETCH(QString, form);
    const QByteArray utf8 = form.toUtf8();

    const std::string_view shown = shownTextHolding(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    if (!shown.empty()) {
        const QString where = QString::fromUtf8(shown.data(), int(shown.size()));
        QSKIP(qPrintable(QStringLiteral("\"%1\" is shown on screen anyway: \"%2\"").arg(form, where)));
    }
    QVERIFY2(!m_program.contains(utf8), qPrintable(QStringLiteral("\"%1\" is in the program as UTF-8").arg(form)));
    QVERIFY2(!m_program.contains(utf16le(form)),
             qPrintable(QStringLiteral("\"%1\" is in the program as UTF-16LE").arg(form)));
}

QTEST_APPLESS_MAIN(TestKeyText)
#include "tst_keytext.moc"
