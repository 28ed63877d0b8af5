#include "Oracle.h"
#include "PeakMemory.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

using namespace driver;

namespace {

constexpr int kMillion = 1000000;
constexpr qint64 kMiB = 1024 * 1024;
// What a million characters pasted into every field may add to the memory
// the process holds idle; the uncut text once took about 1.5 GiB.
constexpr qint64 kPasteMemoryBound = 50 * kMiB;

// Pasted over the whole field, then also typed over it; or typed right
// after a click into the fresh field, as a student starts an answer.
enum class Entry { Pasted, PastedAndTyped, ClickedAndTyped };
enum class Way { Paste, TypeOver, TypeAfterClick };

constexpr int kAllPartTwoPoints = oracle::kCapitalRows * oracle::kCapitalPoints
    + oracle::kWrittenItems * oracle::kWrittenPoints;

// The part-two fields of a page in answer order: the four capital boxes'
// line edits, then Edit5 ... Edit15.
struct Fields {
    QList<QComboBox *> boxes;
    QList<QLineEdit *> edits;

    QLineEdit *lineOf(int i) const { return i < oracle::kCapitalRows ? boxes[i]->lineEdit() : edits[i - oracle::kCapitalRows]; }
    // What the program reads from field i.
    QString shown(int i) const { return i < oracle::kCapitalRows ? boxes[i]->currentText() : edits[i - oracle::kCapitalRows]->text(); }
    // Where the student's keys go for field i.
    QWidget *target(int i) const { return i < oracle::kCapitalRows ? static_cast<QWidget *>(boxes[i]) : edits[i - oracle::kCapitalRows]; }
    static constexpr int count() { return oracle::kCapitalRows + oracle::kWrittenItems; }
};

// What a field keeps of the text put in: all of it, up to the limit.
QString kept(const QString &text)
{
    return text.left(look::kMaxAnswerLength);
}

} // namespace

Q_DECLARE_METATYPE(Entry)

// Bad input into every answer field of every part-two page: what the student
// puts in is what the page holds (up to the fields' length limit), nothing
// hangs or grows without bound, and only what the marking rule accepts
// (worked out by the oracle) earns its points.
class TestBadInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // First, so that the peak it sees is not one of the later rows'.
    void millionCharacterPasteStaysSmall();
    void limitIsLongerThanEveryAcceptedText();
    void fieldsKeepInputAndMarkExactly_data();
    void fieldsKeepInputAndMarkExactly();

private:
    bool openPartTwo(int variant);
    Fields fieldsOf(int variant) const;

    std::unique_ptr<ExamWindows> m_windows;
};

void TestBadInput::initTestCase()
{
    quietPlatformNotes();
    look::applyDefaultFont(*qApp);
}

void TestBadInput::init()
{
    startWindows(m_windows);
}

void TestBadInput::cleanup()
{
    m_windows.reset();
}

// From the start window through an empty part one (no points) to part two.
bool TestBadInput::openPartTwo(int variant)
{
    chooseVariant(variant);
    pressButton(keyed::kStartForm);
    QWidget *partOne = form(partOneForm(variant));
    if (!partOne || !partOne->isVisible())
        return false;
    pressButton(partOne);
    QWidget *partTwo = form(partTwoForm(variant));
    QCoreApplication::processEvents();
    return partTwo && partTwo->isVisible();
}

Fields TestBadInput::fieldsOf(int variant) const
{
    Fields fields;
    for (int row = 1; row <= oracle::kCapitalRows; ++row)
        fields.boxes << capitalBox(variant, row);
    for (int item = 0; item < oracle::kWrittenItems; ++item)
        fields.edits << answerField(variant, item);
    return fields;
}

// A million characters pasted into each of the fifteen fields: the fields
// keep their limit, and the process holds little more than it did idle.
void TestBadInput::millionCharacterPasteStaysSmall()
{
    if (!memory::sample())
        QSKIP("this platform gives the test no way to measure its memory");
    QVERIFY(openPartTwo(1));
    const Fields fields = fieldsOf(1);
    const QString million(kMillion, QChar(u'я'));
    QCoreApplication::processEvents();

    const bool peakReset = memory::resetPeak();
    const memory::Sample idle = *memory::sample();
    for (int i = 0; i < Fields::count(); ++i) {
        fields.target(i)->setFocus();
        selectAll(fields.target(i));
        paste(fields.target(i), million);
        QCoreApplication::processEvents();
        QCOMPARE(fields.shown(i).size(), look::kMaxAnswerLength);
    }
    // Painted with its texts, as the student would see it.
    form(partTwoForm(1))->grab();
    const memory::Sample after = *memory::sample();
    const qint64 grown = after.peak - idle.now;
    qInfo("idle %lld MiB, peak %lld MiB during the pastes (peak %s)", idle.now / kMiB,
          after.peak / kMiB, peakReset ? "since just before them" : "since the test started");
    QVERIFY2(grown <= kPasteMemoryBound,
             qPrintable(QStringLiteral("the pastes took %1 MiB over idle").arg(grown / kMiB)));
}

// Every accepted text is shorter than the limit, so a field always holds a
// whole answer and what the limit cuts off is never part of one.
void TestBadInput::limitIsLongerThanEveryAcceptedText()
{
    for (int variant = 1; variant <= content::kVariantCount; ++variant) {
        for (int row = 0; row < oracle::kCapitalRows; ++row)
            QVERIFY(oracle::capital(variant, row).size() < look::kMaxAnswerLength);
        for (int item = 0; item < oracle::kWrittenItems; ++item) {
            for (int form = 0; form < oracle::formCount(variant, item); ++form) {
                const QString text = oracle::writtenForm(variant, item, form);
                QVERIFY2(text.size() < look::kMaxAnswerLength, qPrintable(text));
            }
        }
    }
}

// Each row puts into every field of one variant's page prefix + (the
// field's keyed answer, when keyed) + suffix; "ё" rows write "ё" for every
// "е" of the key. Every case runs on each variant, a row each.
void TestBadInput::fieldsKeepInputAndMarkExactly_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<int>("keyForm"); // which accepted form
    QTest::addColumn<bool>("yo");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<Entry>("entry");

    const QString none;
    const QChar nul(0);
    const QString rlm(QChar(0x200F));
    const QString combiningAcute(QChar(0x0301));
    const QString emoji = QString::fromUtf8("\U0001F30D");
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString million(kMillion, QChar(u'я'));
    const QString limitOfSpaces(look::kMaxAnswerLength, QLatin1Char(' '));

    const auto row = [](const char *name, const QString &prefix, bool withKey, int keyForm, bool yo,
                        const QString &suffix, Entry entry) {
        for (int variant = 1; variant <= content::kVariantCount; ++variant)
            QTest::addRow("variant %d, %s", variant, name) << variant << prefix << withKey << keyForm << yo << suffix << entry;
    };
    row("keyed, as listed", none, true, 0, false, none, Entry::PastedAndTyped);
    row("keyed, lower case", none, true, 1, false, none, Entry::PastedAndTyped);
    row("keyed, upper case", none, true, 2, false, none, Entry::PastedAndTyped);
    // An untouched capital box once kept its prompt on a click, so the
    // student's typing went into the middle of "Выберите из списка".
    row("keyed, typed after a click", none, true, 0, false, none, Entry::ClickedAndTyped);
    row("keyed, trailing space", none, true, 0, false, " ", Entry::PastedAndTyped);
    row("keyed, leading space", " ", true, 0, false, none, Entry::PastedAndTyped);
    row("keyed, trailing no-break space", none, true, 0, false, QString(QChar(0x00A0)), Entry::PastedAndTyped);
    row("keyed, yo for ye", none, true, 0, true, none, Entry::PastedAndTyped);
    row("keyed, trailing NUL", none, true, 0, false, QString(nul), Entry::Pasted);
    row("keyed, trailing newline", none, true, 0, false, "\n", Entry::Pasted);
    row("keyed, leading tab", "\t", true, 0, false, none, Entry::Pasted);
    row("keyed, combining acute after", none, true, 0, false, combiningAcute, Entry::PastedAndTyped);
    row("keyed, right-to-left mark before", rlm, true, 0, false, none, Entry::PastedAndTyped);
    row("keyed, right-to-left mark after", none, true, 0, false, rlm, Entry::PastedAndTyped);
    row("keyed, emoji after", none, true, 0, false, emoji, Entry::PastedAndTyped);
    row("keyed, unpaired high surrogate after", none, true, 0, false, QString(QChar(0xD83C)), Entry::Pasted);
    row("keyed, unpaired low surrogate before", QString(QChar(0xDF0D)), true, 0, false, none, Entry::Pasted);
    // Longer than the fields take: cut to the limit, and never accepted.
    row("keyed after a million characters", million, true, 0, false, none, Entry::Pasted);
    row("keyed, then a million characters", none, true, 0, false, million, Entry::Pasted);
    row("keyed, then spaces past the limit", none, true, 0, false, limitOfSpaces, Entry::Pasted);
    row("control characters", QStringLiteral("\x01\x02\x07\x08\x1b\x7f\r\n\x1f"), false, 0, false, none, Entry::Pasted);
    row("NUL alone", QString(nul), false, 0, false, none, Entry::Pasted);
    row("NULs around text", QString(nul) + "Рим", false, 0, false, QString(nul), Entry::Pasted);
    row("combining marks alone", QString::fromUtf8("\u0301\u0308\u0327"), false, 0, false, none, Entry::PastedAndTyped);
    row("right-to-left text", QString::fromUtf8("\u202Eשלום عالم\u202C"), false, 0, false, none, Entry::PastedAndTyped);
    row("emoji and a joined family", emoji + family, false, 0, false, none, Entry::PastedAndTyped);
    row("unpaired surrogates alone", QString(QChar(0xDC00)) + QChar(0xD800), false, 0, false, none, Entry::Pasted);
    row("the capital prompt", oracle::prompt(), false, 0, false, none, Entry::PastedAndTyped);
}

// The points posted are those the whole text put in earns, whatever the
// fields cut: a text cut to the limit never earns what the uncut one does not.
void TestBadInput::fieldsKeepInputAndMarkExactly()
{
    QFETCH(int, variant);
    QFETCH(QString, prefix);
    QFETCH(bool, withKey);
    QFETCH(int, keyForm);
    QFETCH(bool, yo);
    QFETCH(QString, suffix);
    QFETCH(Entry, entry);

    QVERIFY(openPartTwo(variant));
    const Fields fields = fieldsOf(variant);

    oracle::Capitals capitals;
    oracle::Written written;
    QStringList texts;
    bool keyChanged = false;
    for (int i = 0; i < Fields::count(); ++i) {
        QString key;
        if (withKey) {
            key = i < oracle::kCapitalRows ? oracle::capital(variant, i)
                                           : oracle::writtenForm(variant, i - oracle::kCapitalRows, keyForm);
        }
        const QString body = yo ? keyed::yoForYe(key) : key;
        keyChanged = keyChanged || body != key;
        texts << prefix + body + suffix;
    }
    if (yo)
        QVERIFY2(keyChanged, "no keyed answer of this variant has an е");

    const auto putIn = [&](Way how) -> bool {
        for (int i = 0; i < Fields::count(); ++i) {
            QWidget *target = fields.target(i);
            if (how == Way::TypeAfterClick) {
                click(fields.lineOf(i));
                typeText(target, texts[i]);
            } else if (how == Way::TypeOver) {
                target->setFocus();
                selectAll(target);
                QTest::keyClick(target, Qt::Key_Delete);
                typeText(target, texts[i]);
            } else {
                target->setFocus();
                selectAll(target);
                paste(target, texts[i]);
            }
            const QString expected = kept(texts[i]);
            if (fields.shown(i) != expected || fields.lineOf(i)->text() != expected) {
                qWarning("field %d holds %lld characters, %lld were put in", i + 1,
                         qlonglong(fields.shown(i).size()), qlonglong(texts[i].size()));
                return false;
            }
        }
        return true;
    };
    if (entry == Entry::ClickedAndTyped) {
        QVERIFY2(putIn(Way::TypeAfterClick), "typed after a click");
    } else {
        QVERIFY2(putIn(Way::Paste), "pasted");
        if (entry == Entry::PastedAndTyped)
            QVERIFY2(putIn(Way::TypeOver), "typed");
    }

    for (int i = 0; i < Fields::count(); ++i) {
        if (i < oracle::kCapitalRows)
            capitals[std::size_t(i)] = texts[i];
        else
            written[std::size_t(i - oracle::kCapitalRows)] = texts[i];
    }
    const int expected = oracle::partTwoPoints(variant, capitals, written);
    if (withKey && !yo && prefix.isEmpty() && suffix.isEmpty())
        QCOMPARE(expected, kAllPartTwoPoints);

    QWidget *partTwo = form(partTwoForm(variant));
    pressButton(partTwo);
    QWidget *start = form(keyed::kStartForm);
    QVERIFY(start->isVisible());
    QVERIFY(!partTwo->isVisible());
    QCOMPARE(control<QLabel>(start, QStringLiteral("Label4"))->text(), oracle::pointsText(expected));
    QCOMPARE(control<QLabel>(start, QStringLiteral("Label5"))->text(), oracle::gradeText(expected));
    // A capital box that shows the prompt keeps it; every other field is emptied.
    for (int i = 0; i < Fields::count(); ++i) {
        const bool keepsPrompt = i < oracle::kCapitalRows && texts[i] == oracle::prompt();
        QCOMPARE(fields.shown(i), keepsPrompt ? oracle::prompt() : QString());
    }
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
