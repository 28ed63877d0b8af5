// The map fields of variant 1 show how an answer is written ("Страна —
// столица") as placeholder text: a hint on screen and for a screen reader,
// never part of the answer.

#include "ItemBank.h"
#include "KeyedAnswers.h"
#include "PartTwoPage.h"
#include "Scoring.h"
#include "Unit3.h"
#include "Unit5.h"
#include "Unit7.h"
#include "WindowDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

constexpr std::size_t kFirstMapItem = content::kTermCount + content::kDescriptionCount;

std::unique_ptr<PartTwoPage> partTwoPage(int variant)
{
    switch (variant) {
    case 1:
        return std::make_unique<TForm3>();
    case 2:
        return std::make_unique<TForm5>();
    default:
        return std::make_unique<TForm7>();
    }
}

QLineEdit *mapField(PartTwoPage &page, int mark)
{
    return page.findChild<QLineEdit *>(keyed::editName(int(kFirstMapItem) + mark));
}

// What the page hands on when "Готово" is pressed.
logic::PartTwoAnswers pressDone(PartTwoPage &page)
{
    logic::PartTwoAnswers handed;
    const auto connection = QObject::connect(&page, &PartTwoPage::finished,
                                             [&handed](const logic::PartTwoAnswers &answers) { handed = answers; });
    auto *button = page.findChild<QPushButton *>(QStringLiteral("Button1"));
    QTest::mouseClick(button, Qt::LeftButton);
    QObject::disconnect(connection);
    return handed;
}

} // namespace

class TestPlaceholder : public QObject {
    Q_OBJECT

private slots:
    void mapFieldsShowTheFormOfAnAnswer_data();
    void mapFieldsShowTheFormOfAnAnswer();
    void hintIsNeverAnAnswer_data();
    void hintIsNeverAnAnswer();
};

void TestPlaceholder::mapFieldsShowTheFormOfAnAnswer_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("hint");
    QTest::addRow("variant 1") << 1 << QStringLiteral("Страна — столица");
    QTest::addRow("variant 2") << 2 << QString();
    QTest::addRow("variant 3") << 3 << QString();
}

void TestPlaceholder::mapFieldsShowTheFormOfAnAnswer()
{
    QFETCH(int, variant);
    QFETCH(QString, hint);
    const auto page = partTwoPage(variant);

    for (int mark = 0; mark < int(content::kMapItemCount); ++mark) {
        QLineEdit *field = mapField(*page, mark);
        QVERIFY(field);
        QCOMPARE(field->placeholderText(), hint);
        QVERIFY(field->text().isEmpty());
        // Heard as a description of the field, not as its name or its text.
        if (!hint.isEmpty())
            QVERIFY2(field->accessibleDescription().contains(hint), qPrintable(field->accessibleDescription()));
        QVERIFY(!field->accessibleName().contains(QStringLiteral("столица"), Qt::CaseInsensitive));
    }
    // No other field of the page has a placeholder.
    for (QLineEdit *field : page->findChildren<QLineEdit *>()) {
        if (field->objectName().startsWith(QStringLiteral("Edit"))
            && field->objectName().mid(4).toInt() < keyed::kFirstEditNumber + int(kFirstMapItem))
            QVERIFY2(field->placeholderText().isEmpty(), qPrintable(field->objectName()));
    }
}

void TestPlaceholder::hintIsNeverAnAnswer_data()
{
    QTest::addColumn<QString>("typed"); // into the first map field, or nothing
    QTest::addColumn<QString>("handed");
    QTest::addColumn<int>("points");

    QTest::addRow("untouched") << QString() << QString() << 0;
    QTest::addRow("the hint typed") << QStringLiteral("Страна — столица") << QStringLiteral("Страна — столица") << 0;
    QTest::addRow("the answer typed") << QStringLiteral("Дания - Копенгаген") << QStringLiteral("Дания - Копенгаген") << 2;
}

// An untouched field hands an empty text to the flow and earns nothing; a
// typed answer is handed as typed, with nothing of the hint in it.
void TestPlaceholder::hintIsNeverAnAnswer()
{
    QFETCH(QString, typed);
    QFETCH(QString, handed);
    QFETCH(int, points);
    const auto page = partTwoPage(1);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));

    if (!typed.isEmpty())
        driver::typeText(mapField(*page, 0), typed);
    const logic::PartTwoAnswers answers = pressDone(*page);

    QCOMPARE(QString::fromStdString(answers.written[kFirstMapItem]), handed);
    for (std::size_t mark = 1; mark < content::kMapItemCount; ++mark)
        QVERIFY(answers.written[kFirstMapItem + mark].empty());
    QCOMPARE(logic::ScorePartTwo(content::ItemBank::variant(1), answers), points);
}

QTEST_MAIN(TestPlaceholder)
#include "tst_placeholder.moc"
