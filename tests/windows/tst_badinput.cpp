#include "Look.h"
#include "Oracle.h"
#include "StudentActions.h"
#include "ExamWindows.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

constexpr int kMillion = 1000000;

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

QString yoForYe(QString text)
{
    return text.replace(QStringLiteral("е"), QStringLiteral("ё")).replace(QStringLiteral("Е"), QStringLiteral("Ё"));
}

} // namespace

Q_DECLARE_METATYPE(Entry)

// Bad input into every answer field of every part-two page: what the student
// puts in is what the page holds, nothing hangs, and only the exact keyed
// text earns its points.
class TestBadInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fieldsKeepInputAndMarkExactly_data();
    void fieldsKeepInputAndMarkExactly();

private:
    bool openPartTwo(int variant);
    Fields fieldsOf(int variant) const;

    std::unique_ptr<ExamWindows> m_windows;
};

void TestBadInput::initTestCase()
{
    student::quietPlatformNotes();
    look::applyDefaultFont(*qApp);
}

void TestBadInput::init()
{
    m_windows = std::make_unique<ExamWindows>();
    m_windows->start();
    QVERIFY(QTest::qWaitForWindowExposed(student::window(QStringLiteral("Form1"))));
}

void TestBadInput::cleanup()
{
    m_windows.reset();
}

// From the start window through an empty part one (no points) to part two.
bool TestBadInput::openPartTwo(int variant)
{
    QWidget *start = student::window(QStringLiteral("Form1"));
    student::click(student::control<QRadioButton>(start, QStringLiteral("RadioButton%1").arg(variant)));
    student::click(student::control<QPushButton>(start, QStringLiteral("Button1")));
    QWidget *partOne = student::window(QStringLiteral("Form%1").arg(2 * variant));
    if (!partOne || !partOne->isVisible())
        return false;
    student::click(student::control<QPushButton>(partOne, QStringLiteral("Button1")));
    QWidget *partTwo = student::window(QStringLiteral("Form%1").arg(2 * variant + 1));
    QCoreApplication::processEvents();
    return partTwo && partTwo->isVisible();
}

Fields TestBadInput::fieldsOf(int variant) const
{
    QWidget *page = student::window(QStringLiteral("Form%1").arg(2 * variant + 1));
    Fields fields;
    for (int row = 1; row <= oracle::kCapitalRows; ++row)
        fields.boxes << student::control<QComboBox>(page, QStringLiteral("ComboBox%1").arg(row));
    for (int item = 0; item < oracle::kWrittenItems; ++item)
        fields.edits << student::control<QLineEdit>(page, QStringLiteral("Edit%1").arg(item + 5));
    return fields;
}

// Each row puts into every field prefix + (the field's keyed answer, when
// keyed) + suffix; "ё" rows write "ё" for every "е" of the key.
void TestBadInput::fieldsKeepInputAndMarkExactly_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<int>("form");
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

    QTest::addRow("keyed, as listed") << none << true << 0 << false << none << Entry::PastedAndTyped;
    QTest::addRow("keyed, lower case") << none << true << 1 << false << none << Entry::PastedAndTyped;
    QTest::addRow("keyed, upper case") << none << true << 2 << false << none << Entry::PastedAndTyped;
    // An untouched capital box once kept its prompt on a click, so the
    // student's typing went into the middle of "Выберите из списка".
    QTest::addRow("keyed, typed after a click") << none << true << 0 << false << none << Entry::ClickedAndTyped;
    QTest::addRow("keyed, trailing space") << none << true << 0 << false << " " << Entry::PastedAndTyped;
    QTest::addRow("keyed, leading space") << " " << true << 0 << false << none << Entry::PastedAndTyped;
    QTest::addRow("keyed, trailing no-break space") << none << true << 0 << false << QString(QChar(0x00A0)) << Entry::PastedAndTyped;
    QTest::addRow("keyed, yo for ye") << none << true << 0 << true << none << Entry::PastedAndTyped;
    QTest::addRow("keyed, trailing NUL") << none << true << 0 << false << QString(nul) << Entry::Pasted;
    QTest::addRow("keyed, trailing newline") << none << true << 0 << false << "\n" << Entry::Pasted;
    QTest::addRow("keyed, leading tab") << "\t" << true << 0 << false << none << Entry::Pasted;
    QTest::addRow("keyed, combining acute after") << none << true << 0 << false << combiningAcute << Entry::PastedAndTyped;
    QTest::addRow("keyed, right-to-left mark before") << rlm << true << 0 << false << none << Entry::PastedAndTyped;
    QTest::addRow("keyed, right-to-left mark after") << none << true << 0 << false << rlm << Entry::PastedAndTyped;
    QTest::addRow("keyed, emoji after") << none << true << 0 << false << emoji << Entry::PastedAndTyped;
    QTest::addRow("keyed, unpaired high surrogate after") << none << true << 0 << false << QString(QChar(0xD83C)) << Entry::Pasted;
    QTest::addRow("keyed, unpaired low surrogate before") << QString(QChar(0xDF0D)) << true << 0 << false << none << Entry::Pasted;
    // The capital boxes' line edits once cut what was pasted at 32767 characters.
    QTest::addRow("keyed after a million characters") << million << true << 0 << false << none << Entry::Pasted;
    QTest::addRow("control characters") << QStringLiteral("\x01\x02\x07\x08\x1b\x7f\r\n\x1f") << false << 0 << false << none << Entry::Pasted;
    QTest::addRow("NUL alone") << QString(nul) << false << 0 << false << none << Entry::Pasted;
    QTest::addRow("NULs around text") << QString(nul) + "Рим" << false << 0 << false << QString(nul) << Entry::Pasted;
    QTest::addRow("combining marks alone") << QString::fromUtf8("\u0301\u0308\u0327") << false << 0 << false << none << Entry::PastedAndTyped;
    QTest::addRow("right-to-left text") << QString::fromUtf8("\u202Eשלום عالم\u202C") << false << 0 << false << none << Entry::PastedAndTyped;
    QTest::addRow("emoji and a joined family") << emoji + family << false << 0 << false << none << Entry::PastedAndTyped;
    QTest::addRow("unpaired surrogates alone") << QString(QChar(0xDC00)) + QChar(0xD800) << false << 0 << false << none << Entry::Pasted;
    QTest::addRow("the capital prompt") << oracle::prompt() << false << 0 << false << none << Entry::PastedAndTyped;
}

void TestBadInput::fieldsKeepInputAndMarkExactly()
{
    QFETCH(QString, prefix);
    QFETCH(bool, keyed);
    QFETCH(int, form);
    QFETCH(bool, yo);
    QFETCH(QString, suffix);
    QFETCH(Entry, entry);

    for (int variant = 1; variant <= 3; ++variant) {
        QVERIFY2(openPartTwo(variant), qPrintable(QStringLiteral("variant %1").arg(variant)));
        const Fields fields = fieldsOf(variant);

        oracle::Capitals capitals;
        oracle::Written written;
        QStringList texts;
        bool keyChanged = false;
        for (int i = 0; i < Fields::count(); ++i) {
            QString key;
            if (keyed) {
                key = i < oracle::kCapitalRows ? oracle::capital(variant, i)
                                               : oracle::writtenForm(variant, i - oracle::kCapitalRows, form);
            }
            const QString body = yo ? yoForYe(key) : key;
            keyChanged = keyChanged || body != key;
            texts << prefix + body + suffix;
        }
        if (yo)
            QVERIFY2(keyChanged, "no keyed answer of this variant has an е");

        const auto putIn = [&](Way how) -> bool {
            for (int i = 0; i < Fields::count(); ++i) {
                QWidget *target = fields.target(i);
                if (how == Way::TypeAfterClick) {
                    student::clickInto(fields.lineOf(i));
                    student::typeText(target, texts[i]);
                } else if (how == Way::TypeOver) {
                    target->setFocus();
                    student::selectAll(target);
                    QTest::keyClick(target, Qt::Key_Delete);
                    student::typeText(target, texts[i]);
                } else {
                    target->setFocus();
                    student::selectAll(target);
                    student::paste(target, texts[i]);
                }
                if (fields.shown(i) != texts[i] || fields.lineOf(i)->text() != texts[i]) {
                    qWarning("field %d of variant %d holds %lld characters, %lld were put in", i + 1,
                             variant, qlonglong(fields.shown(i).size()), qlonglong(texts[i].size()));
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
        if (keyed && !yo && prefix.isEmpty() && suffix.isEmpty())
            QCOMPARE(expected, kAllPartTwoPoints);

        QWidget *partTwo = student::window(QStringLiteral("Form%1").arg(2 * variant + 1));
        student::click(student::control<QPushButton>(partTwo, QStringLiteral("Button1")));
        QWidget *start = student::window(QStringLiteral("Form1"));
        QVERIFY(start->isVisible());
        QVERIFY(!partTwo->isVisible());
        QCOMPARE(student::control<QLabel>(start, QStringLiteral("Label4"))->text(), oracle::pointsText(expected));
        QCOMPARE(student::control<QLabel>(start, QStringLiteral("Label5"))->text(), oracle::gradeText(expected));
        // A capital box that shows the prompt keeps it; every other field is emptied.
        for (int i = 0; i < Fields::count(); ++i) {
            const bool keepsPrompt = i < oracle::kCapitalRows && texts[i] == oracle::prompt();
            QCOMPARE(fields.shown(i), keepsPrompt ? oracle::prompt() : QString());
        }
    }
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
