#include "WindowDriver.h"

#include "Countdown.h"
#include "JournalSettings.h"
#include "Look.h"
#include "PartOnePage.h"
#include "PartTwoPage.h"
#include "Platform.h"
#include "RadioGroup.h"
#include "Unit1.h"

#include <QGroupBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

#include <array>
#include <memory>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#endif

using namespace driver;

namespace {

// What a student does on part two: capitals chosen from the list or typed,
// and texts typed into the fields. Empty entries are left alone.
struct PartTwoPlan {
    QStringList chosenCapitals; // four entries
    QStringList typedCapitals;  // four entries
    QStringList texts;          // eleven entries, Edit5 to Edit15
};

} // namespace

Q_DECLARE_METATYPE(PartTwoPlan)

namespace {

QStringList keyedTexts(int variant)
{
    QStringList texts;
    for (int item = 0; item < int(content::kWrittenItemCount); ++item)
        texts << keyed::writtenForm(variant, item, 0);
    return texts;
}

QStringList keyedCapitals(int variant)
{
    QStringList capitals;
    for (int row = 0; row < int(content::kCapitalRowCount); ++row)
        capitals << keyed::capital(variant, row);
    return capitals;
}

// Writes down the top-level widgets in the order they first receive an
// event; each window gets its first one (its title) while it is built.
class CreationOrder : public QObject {
public:
    CreationOrder() { qApp->installEventFilter(this); }
    ~CreationOrder() override { qApp->removeEventFilter(this); }

    // The names of those that are forms, in that order.
    QStringList forms() const
    {
        QStringList names;
        for (const QPointer<QWidget> &window : m_windows) {
            if (window && window->objectName().startsWith(QLatin1String("Form")))
                names << window->objectName();
        }
        return names;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->isWindow() && !m_windows.contains(widget))
            m_windows << widget;
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QPointer<QWidget>> m_windows;
};

void verifyOneVisible(int expected)
{
    QCOMPARE(visibleForms(), QList<int>{expected});
}

// Takes one attempt through the real windows; part one chooses the given
// one-based positions (0 leaves a question alone).
void takeAttempt(int variant, const QList<int> &positions, const PartTwoPlan &plan)
{
    chooseVariant(variant);
    pressButton(1);
    verifyOneVisible(partOneForm(variant));

    for (int question = 1; question <= positions.size(); ++question) {
        if (positions[question - 1] > 0)
            chooseOption(variant, question, positions[question - 1]);
    }
    pressButton(partOneForm(variant));
    verifyOneVisible(partTwoForm(variant));

    for (int row = 1; row <= 4; ++row) {
        if (!plan.chosenCapitals.value(row - 1).isEmpty())
            chooseCapital(variant, row, plan.chosenCapitals[row - 1]);
        if (!plan.typedCapitals.value(row - 1).isEmpty()) {
            QComboBox *box = capitalBox(variant, row);
            box->lineEdit()->selectAll();
            typeInto(box->lineEdit(), plan.typedCapitals[row - 1]);
        }
    }
    for (int i = 0; i < plan.texts.size(); ++i) {
        if (!plan.texts[i].isEmpty())
            typeInto(answerField(variant, i), plan.texts[i]);
    }
    pressButton(partTwoForm(variant));
    verifyOneVisible(1);
}

QList<int> keyedPositions(int variant)
{
    const auto &positions = keyed::sheet(variant).keyedPositions;
    return QList<int>(positions.begin(), positions.end());
}

// Nothing chosen on part one (built from a range: Qt 5's QList has no (count, value) constructor).
QList<int> nothingChosen()
{
    const std::array<int, content::kQuestionCount> none{};
    return QList<int>(none.begin(), none.end());
}

void verifyPagesClean(int variant)
{
    for (int question = 1; question <= 15; ++question) {
        auto *group = control<QWidget>(partOneForm(variant), QStringLiteral("RadioGroup%1").arg(question));
        for (QRadioButton *option : group->findChildren<QRadioButton *>())
            QVERIFY2(!option->isChecked(), qPrintable(option->text()));
    }
    const QString prompt = keyed::capitalPrompt();
    for (int row = 1; row <= 4; ++row) {
        QComboBox *box = capitalBox(variant, row);
        QCOMPARE(box->currentIndex(), -1);
        QVERIFY2(box->currentText().isEmpty() || box->currentText() == prompt,
                 qPrintable(box->currentText()));
    }
    for (int item = 0; item < int(content::kWrittenItemCount); ++item)
        QVERIFY(answerField(variant, item)->text().isEmpty());
}

} // namespace

class TestWindowsOnScreen : public QObject {
    Q_OBJECT

public:
    // As the program starts: scaled with the system's scale setting.
    static void initMain() { platform::prepareApplication(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithTheStartWindowAlone();
    void everyWindowCarriesTheGlobe();
    void bannerReadEarlyIsTheBanner();
    void fullAttempt_data();
    void fullAttempt();
    void continueWithoutVariantChangesNothing();
    void secondAttemptStartsClean();
    void clearingCapitalBoxes();
    void closingAPage_data();
    void closingAPage();
    void closingTheStartWindowEndsTheProgram();
    void geometryAndText_data();
    void geometryAndText();
    void nothingIsCutOrOverlapping_data();
    void nothingIsCutOrOverlapping();
    void answerFieldsFollowTheirPrompts_data();
    void answerFieldsFollowTheirPrompts();
    void pageScrollsToTheFocusedControl();
    void aVariantsPagesFollowItsChoice_data();
    void aVariantsPagesFollowItsChoice();
    void pagesBuiltAtTheChoiceShowTheTimeLimit();
    void continuePressedBeforeThePagesExist();
    void threadsAskForShortTurns();

private:
    std::unique_ptr<ExamWindows> m_windows;
};

void TestWindowsOnScreen::initTestCase()
{
    // The text-fit check also runs under a platform theme that sets a font of
    // its own (tests/windows/CMakeLists.txt); it means something only where
    // the theme was loaded.
    const QString themeFont = qEnvironmentVariable("GEO_THEME_FONT");
    if (!themeFont.isEmpty() && QApplication::font().family() != themeFont) {
        const QString missing = QStringLiteral("the platform theme %1 is not installed")
                                    .arg(qEnvironmentVariable("QT_QPA_PLATFORMTHEME"));
        // Under CI nothing may be skipped.
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL(qPrintable(missing + QStringLiteral("; CI=true, where a skipped test fails")));
        QSKIP(qPrintable(missing));
    }
    look::applyDefaultFont(*qApp);
    // Qt Test's main sets 96 DPI; the program and its style go by the system's.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, false);
}

void TestWindowsOnScreen::init()
{
    startWindows(m_windows);
}

void TestWindowsOnScreen::cleanup()
{
    m_windows.reset();
}

void TestWindowsOnScreen::startsWithTheStartWindowAlone()
{
    verifyOneVisible(1);
    for (int variant = 1; variant <= 3; ++variant)
        QVERIFY(!control<QRadioButton>(1, QStringLiteral("RadioButton%1").arg(variant))->isChecked());
    QCOMPARE(resultLine(), QStringLiteral(" "));
    QCOMPARE(QString(form(4)->metaObject()->className()), QStringLiteral("TForm4"));

    // Created in their order, Form1 first; as the variants are chosen, only the chosen ones' pages.
    m_windows.reset();
    {
        CreationOrder order;
        ExamWindows windows(ExamWindows::Pages::AtOnce);
        QCOMPARE(order.forms(), QStringList({"Form1", "Form2", "Form3", "Form4", "Form5", "Form6", "Form7"}));
    }
    CreationOrder order;
    ExamWindows windows(ExamWindows::Pages::WhenChosen);
    windows.start();
    QVERIFY(QTest::qWaitForWindowExposed(form(keyed::kStartForm)));
    for (int variant : {3, 1}) {
        chooseVariant(variant);
        QTRY_VERIFY(windows.pagesCreated(variant));
    }
    QCOMPARE(order.forms(), QStringList({"Form1", "Form6", "Form7", "Form2", "Form3"}));
}

// What a teacher sees in the task bar, as the menu entry shows it; the
// question a page asks carries it too.
void TestWindowsOnScreen::everyWindowCarriesTheGlobe()
{
    const QImage globe = QPixmap(QStringLiteral(":/assets/icon-48.png")).toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!globe.isNull());
    for (int number = keyed::kStartForm; number <= keyed::kFormCount; ++number) {
        const QIcon icon = form(number)->windowIcon();
        QVERIFY2(icon.availableSizes().contains(QSize(48, 48)), qPrintable(form(number)->objectName()));
        // The large globe is for dense screens only: every picture of it goes to the window system.
        QCOMPARE(icon.availableSizes().contains(QSize(256, 256)), qApp->devicePixelRatio() > 1.0);
        QCOMPARE(icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32), globe);
    }
    QMessageBox question(QMessageBox::Question, QString(), QString(), QMessageBox::NoButton, form(3));
    QCOMPARE(question.windowIcon().availableSizes(), form(3)->windowIcon().availableSizes());
}

// The start window takes the banner that was decoded on a thread while the
// program came up, once: a second start window reads it again, alike. So does
// the window icon.
void TestWindowsOnScreen::bannerReadEarlyIsTheBanner()
{
    const QImage banner = QImage(QStringLiteral(":/assets/banner.png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!banner.isNull());
    TForm1::startReadingBanner();
    for (const char *which : {"read early", "read again"}) {
        TForm1 start;
        const QPixmap picture = start.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap(Qt::ReturnByValue);
        QVERIFY2(picture.toImage().convertToFormat(QImage::Format_RGB32) == banner, which);
    }
    // The globe of every window, alike.
    const QImage globe = QPixmap(QStringLiteral(":/assets/icon-48.png")).toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!globe.isNull());
    look::startReadingWindowIcon();
    for (const char *which : {"read early", "read again"}) {
        const QImage icon = look::windowIcon().pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(icon == globe, which);
    }
}

void TestWindowsOnScreen::fullAttempt_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<PartTwoPlan>("plan");
    QTest::addColumn<QString>("result");

    for (int variant = 1; variant <= 3; ++variant) {
        QTest::addRow("variant %d, all keyed, capitals chosen", variant)
            << variant << keyedPositions(variant)
            << PartTwoPlan{keyedCapitals(variant), {}, keyedTexts(variant)}
            << "Ваша оценка 5 (41 баллов)";
    }
    QTest::addRow("variant 2, capitals typed") << 2 << keyedPositions(2)
        << PartTwoPlan{{}, keyedCapitals(2), keyedTexts(2)} << "Ваша оценка 5 (41 баллов)";
    QTest::addRow("all blank") << 1 << nothingChosen() << PartTwoPlan{} << "Ваша оценка 2 (0 баллов)";
    QTest::addRow("part one only") << 3 << keyedPositions(3) << PartTwoPlan{}
                                   << "Ваша оценка 2 (15 баллов)";

    // Variant 1: question 1 at position 1 and a wrong capital cost a point
    // each; a trailing space, a bare hyphen and mixed case cost nothing.
    QList<int> v1 = keyedPositions(1);
    v1[0] = 1;
    QStringList v1Texts = keyedTexts(1);
    v1Texts[3] = "Япония ";
    v1Texts[7] = "Дания-Копенгаген";
    v1Texts[4] = "мАРОККО";
    QTest::addRow("variant 1, slips") << 1 << v1
        << PartTwoPlan{{"Париж", "Рим", "Рим", "Бразилиа"}, {}, v1Texts}
        << "Ваша оценка 5 (39 баллов)";

    // Variant 3: lower and upper case forms, "Нтр", a capital typed in lower
    // case, and Switzerland for Sweden, which earns nothing.
    QStringList v3Texts = {"самоопределение", "Нтр", "МИРОВОЕ ХОЗЯЙСТВО", "Мексика", "великобритания",
                           "Швейцария", "ПОРТУГАЛИЯ", "колумбия", "", "Боливия", "Чили"};
    QList<int> v3 = keyedPositions(3);
    v3[13] = 1;
    QTest::addRow("variant 3, forms") << 3 << v3
        << PartTwoPlan{{"Мехико", "Каир"}, {"", "", "Луанда", "вашингтон"}, v3Texts}
        << "Ваша оценка 4 (36 баллов)";
}

void TestWindowsOnScreen::fullAttempt()
{
    QFETCH(int, variant);
    QFETCH(QList<int>, positions);
    QFETCH(PartTwoPlan, plan);
    QFETCH(QString, result);

    takeAttempt(variant, positions, plan);
    QCOMPARE(resultLine(), result);
    verifyPagesClean(variant);
    // The variant stays chosen for the next student.
    QVERIFY(control<QRadioButton>(1, QStringLiteral("RadioButton%1").arg(variant))->isChecked());
}

void TestWindowsOnScreen::continueWithoutVariantChangesNothing()
{
    pressButton(1);
    verifyOneVisible(1);
    QCOMPARE(m_windows->flow().state().stage, logic::AttemptState::Stage::AtStart);
    QCOMPARE(resultLine(), QStringLiteral(" "));
}

void TestWindowsOnScreen::secondAttemptStartsClean()
{
    takeAttempt(2, keyedPositions(2), PartTwoPlan{keyedCapitals(2), {}, keyedTexts(2)});
    QCOMPARE(resultLine(), QStringLiteral("Ваша оценка 5 (41 баллов)"));

    // The same variant again, at once: the first result stays until the second posts.
    pressButton(1);
    verifyOneVisible(partOneForm(2));
    QCOMPARE(resultLine(), QStringLiteral("Ваша оценка 5 (41 баллов)"));
    verifyPagesClean(2);
    chooseOption(2, 1, 2);
    pressButton(partOneForm(2));
    pressButton(partTwoForm(2));
    QCOMPARE(resultLine(), QStringLiteral("Ваша оценка 2 (1 баллов)"));
}

void TestWindowsOnScreen::clearingCapitalBoxes()
{
    chooseVariant(1);
    pressButton(1);
    pressButton(partOneForm(1));
    chooseCapital(1, 1, "Париж");
    typeInto(capitalBox(1, 2)->lineEdit(), "Бе");
    pressButton(partTwoForm(1));
    QCOMPARE(resultLine(), QStringLiteral("Ваша оценка 2 (1 баллов)"));

    // Chosen and typed boxes come back empty; untouched ones keep the prompt.
    QCOMPARE(capitalBox(1, 1)->currentText(), QString());
    QCOMPARE(capitalBox(1, 2)->currentText(), QString());
    QCOMPARE(capitalBox(1, 3)->currentText(), keyed::capitalPrompt());
    QCOMPARE(capitalBox(1, 1)->count(), 4);
}

void TestWindowsOnScreen::closingAPage_data()
{
    QTest::addColumn<bool>("inPartTwo");
    QTest::addRow("part one") << false;
    QTest::addRow("part two") << true;
}

void TestWindowsOnScreen::closingAPage()
{
    QFETCH(bool, inPartTwo);
    chooseVariant(3);
    pressButton(1);
    chooseOption(3, 1, 4);
    int page = partOneForm(3);
    if (inPartTwo) {
        pressButton(page);
        page = partTwoForm(3);
        typeInto(field(3, 5), "Самоопределение");
    }

    const CloseQuestion kept = closeAndAnswer(form(page), "Нет");
    QVERIFY(kept.asked && kept.answered);
    // Without the class journal nothing of the attempt is kept, and the question says so.
    QCOMPARE(kept.text, QStringLiteral("Прервать тестирование? Ответы этой попытки не будут засчитаны."));
    QVERIFY(!kept.closed);
    verifyOneVisible(page);
    if (inPartTwo)
        QCOMPARE(field(3, 5)->text(), QStringLiteral("Самоопределение"));
    else
        QVERIFY(control<QWidget>(page, "RadioGroup1")->findChildren<QRadioButton *>()[3]->isChecked());

    // Tab to "Да" and Escape: the next showing has "Нет" focused again, so
    // that Enter keeps the attempt.
    QStringList focusedAfter;
    const auto keys = [&focusedAfter, page](QList<Qt::Key> pressed) {
        QTimer::singleShot(0, [&focusedAfter, pressed] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (Qt::Key key : pressed)
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
            auto *button = qobject_cast<QPushButton *>(box->focusWidget());
            focusedAfter << (button ? button->text() : QStringLiteral("(no button)"));
            if (box->isVisible())
                QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
        });
        return !form(page)->close();
    };
    QVERIFY(keys({Qt::Key_Tab}) && keys({}) && keys({Qt::Key_Return}));
    QCOMPARE(focusedAfter, QStringList({"Да", "Нет", "Нет"}));
    verifyOneVisible(page);

    const CloseQuestion ended = closeAndAnswer(form(page), "Да");
    QVERIFY(ended.asked && ended.answered);
    verifyOneVisible(1);
    QCOMPARE(resultLine(), QStringLiteral(" "));
    verifyPagesClean(3);
    QCOMPARE(m_windows->flow().state().stage, logic::AttemptState::Stage::AtStart);

    // The page asks again in the next attempt: "Нет" has the focus, though the
    // click on "Да" took it last time, and the box closed with no button
    // clicked keeps the attempt, whatever was clicked last time.
    chooseVariant(3);
    pressButton(1);
    if (inPartTwo)
        pressButton(partOneForm(3));
    QString focused = QStringLiteral("(no question)");
    QTimer::singleShot(0, form(page), [&focused] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        auto *button = qobject_cast<QPushButton *>(box->focusWidget());
        focused = button ? button->text() : QStringLiteral("(no button)");
        box->reject();
    });
    QVERIFY(!form(page)->close());
    QCOMPARE(focused, QStringLiteral("Нет"));
    verifyOneVisible(page);
    QVERIFY(closeAndAnswer(form(page), "Да").answered);
    verifyOneVisible(1);

    // A full attempt afterwards owes nothing to the abandoned ones.
    takeAttempt(3, nothingChosen(), PartTwoPlan{});
    QCOMPARE(resultLine(), QStringLiteral("Ваша оценка 2 (0 баллов)"));
}

void TestWindowsOnScreen::closingTheStartWindowEndsTheProgram()
{
    bool endedByClose = true;
    QTimer::singleShot(0, form(1), [] { form(1)->close(); });
    // Goes with the test, so that it can never fire into a later one.
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, qApp, [&endedByClose] {
        endedByClose = false;
        QCoreApplication::exit(1);
    });
    fallback.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(endedByClose);
}

void TestWindowsOnScreen::geometryAndText_data()
{
    QTest::addColumn<int>("formNumber");
    QTest::addColumn<QString>("child"); // empty: the window itself
    QTest::addColumn<QString>("what");
    QTest::addColumn<QVariant>("expected");

    const QString title = QStringLiteral("Итоговая контрольная работа по курсу географии ");
    // The windows' places and sizes, on screens large and small: tst_smallscreens.
    for (int number = 1; number <= 7; ++number)
        QTest::addRow("Form%d title", number) << number << "" << "windowTitle" << QVariant(title);
    QTest::addRow("banner") << 1 << "Image1" << "geometry" << QVariant(QRect(8, 8, 889, 185));
    QTest::addRow("prompt") << 1 << "Label1" << "text" << QVariant("Для продолжения выберите вариант:");
    QTest::addRow("prompt font") << 1 << "Label1" << "pixelSize" << QVariant(16);
    QTest::addRow("variant 2 button") << 1 << "RadioButton2" << "windowGeometry" << QVariant(QRect(399, 288, 97, 17));
    QTest::addRow("variant 3 text") << 1 << "RadioButton3" << "text" << QVariant("Вариант №3");
    QTest::addRow("variant font") << 1 << "RadioButton1" << "pixelSize" << QVariant(13);
    QTest::addRow("continue") << 1 << "Button1" << "geometry" << QVariant(QRect(408, 368, 90, 25));
    QTest::addRow("continue text") << 1 << "Button1" << "text" << QVariant("Продолжить");
    QTest::addRow("grade place") << 1 << "Label5" << "pos" << QVariant(QPoint(376, 408));
    QTest::addRow("grade font") << 1 << "Label5" << "pixelSize" << QVariant(15);
    QTest::addRow("grade colour") << 1 << "Label5" << "color" << QVariant(QColor(255, 0, 0));
    QTest::addRow("points colour") << 1 << "Label4" << "color" << QVariant(QColor(255, 0, 0));
    QTest::addRow("points font") << 1 << "Label4" << "pixelSize" << QVariant(15);

    QTest::addRow("variant 1 label") << 2 << "Label17" << "text" << QVariant("Вариант №1");
    QTest::addRow("variant 1 label font") << 2 << "Label17" << "pixelSize" << QVariant(16);
    QTest::addRow("variant 2 label") << 4 << "Label1" << "text" << QVariant("Вариант №2");
    QTest::addRow("part one heading") << 6 << "Label11" << "text"
        << QVariant("Часть 1. Задания с выбором одного правильного ответа.");
    QTest::addRow("first group") << 2 << "RadioGroup1" << "geometry" << QVariant(QRect(24, 88, 673, 121));
    QTest::addRow("variant 3 group left") << 6 << "RadioGroup15" << "x" << QVariant(32);
    QTest::addRow("group caption") << 4 << "RadioGroup2" << "title"
        << QVariant("2. Какое примерно количество стран в современном мире?");
    QTest::addRow("next text") << 2 << "Button1" << "text" << QVariant("Далее");
    QTest::addRow("next") << 2 << "Button1" << "geometry" << QVariant(QRect(320, 2176, 73, 25));
    QTest::addRow("continue below the last question") << 6 << "Button1" << "geometry" << QVariant(QRect(328, 2176, 75, 25));
    QTest::addRow("default font") << 2 << "RadioGroup3" << "pixelSize" << QVariant(11);

    QTest::addRow("capital box") << 3 << "ComboBox4" << "size" << QVariant(QSize(145, 21));
    QTest::addRow("capital prompt") << 5 << "ComboBox1" << "currentText" << QVariant(keyed::capitalPrompt());
    QTest::addRow("answer field") << 7 << "Edit11" << "size" << QVariant(QSize(137, 21));
    QTest::addRow("done") << 7 << "Button1" << "text" << QVariant("Готово");
    QTest::addRow("done size") << 3 << "Button1" << "size" << QVariant(QSize(75, 25));
}

void TestWindowsOnScreen::geometryAndText()
{
    QFETCH(int, formNumber);
    QFETCH(QString, child);
    QFETCH(QString, what);
    QFETCH(QVariant, expected);

    QWidget *widget = child.isEmpty() ? form(formNumber) : control(formNumber, child);
    QVERIFY2(widget, qPrintable(child));
    QVariant actual;
    if (what == "pixelSize")
        actual = widget->font().pixelSize();
    else if (what == "color")
        actual = widget->palette().color(QPalette::WindowText);
    else if (what == "windowGeometry")
        actual = QRect(widget->mapTo(widget->window(), QPoint()), widget->size());
    else
        actual = widget->property(what.toLatin1());
    QCOMPARE(actual, expected);
}

void TestWindowsOnScreen::nothingIsCutOrOverlapping_data()
{
    QTest::addColumn<int>("formNumber");
    for (int number = 1; number <= 7; ++number)
        QTest::addRow("Form%d", number) << number;
}

namespace {

// The text is drawn in the program's own font, every character of it: a
// character missing from that font would come from another, wider or narrower.
void verifyProgramFont(QWidget *widget, const QString &text, const QString &name)
{
    QCOMPARE(QFontInfo(widget->font()).family(), look::programFontFamily());
    const QFontMetrics metrics(widget->font());
    for (const uint c : text.toUcs4())
        QVERIFY2(metrics.inFontUcs4(c), qPrintable(QStringLiteral("U+%1 in ").arg(c, 4, 16, QLatin1Char('0')) + name));
}

} // namespace

// Every text fits its control and its window, in the program's font, and no
// control covers another. Run once more for each font set-up a computer may
// have (tests/windows/CMakeLists.txt).
void TestWindowsOnScreen::nothingIsCutOrOverlapping()
{
    QFETCH(int, formNumber);
    QWidget *window = form(formNumber);
    window->show();
    // A platform theme sets its font once the event loop runs; the program's comes back.
    QTest::qWait(20);
    auto *page = qobject_cast<ExamPage *>(window);
    QWidget *surface = page ? page->page() : window;
    // A page keeps its width where a small screen cuts its window (and scrolls across).
    const int usableWidth = page ? surface->width() : window->width();

    QList<QWidget *> placed;
    for (QWidget *widget : surface->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!widget->isVisibleTo(window))
            continue;
        const QString name = widget->objectName() + " " + widget->property("text").toString()
                           + widget->property("title").toString();
        QVERIFY2(widget->geometry().right() < usableWidth || widget->objectName() == "Image1",
                 qPrintable(name));
        if (auto *label = qobject_cast<QLabel *>(widget); label && !label->text().isEmpty()) {
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(needed <= label->contentsRect().width(), qPrintable(name));
            verifyProgramFont(label, label->text(), name);
        }
        if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            const int needed = group->fontMetrics().horizontalAdvance(group->title());
            QVERIFY2(needed + 4 <= group->width(), qPrintable(name));
            // As drawn, with the style's indent and the caption's own layout.
            if (auto *radioGroup = qobject_cast<RadioGroup *>(group)) {
                const QRectF caption = radioGroup->captionRect();
                QVERIFY2(caption.left() >= 0 && caption.right() <= group->width(),
                         qPrintable(name + QStringLiteral(": caption %1..%2 in %3").arg(caption.left())
                                               .arg(caption.right()).arg(group->width())));
            }
            verifyProgramFont(group, group->title(), name);
            for (QRadioButton *option : group->findChildren<QRadioButton *>()) {
                QVERIFY2(option->sizeHint().width() <= option->width(), qPrintable(option->text()));
                verifyProgramFont(option, option->text(), option->text());
            }
        }
        if (auto *box = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < box->count(); ++i)
                verifyProgramFont(box, box->itemText(i), name);
        }
        for (QWidget *other : placed) {
            QVERIFY2(!other->geometry().intersects(widget->geometry()),
                     qPrintable(name + " / " + other->objectName() + " " + other->property("text").toString()));
        }
        placed << widget;
    }
    // Buttons, wherever they stand: the variant buttons, the pages' buttons
    // (the options of a question are checked with their group above).
    for (QAbstractButton *button : surface->findChildren<QAbstractButton *>()) {
        const QString name = button->objectName() + " " + button->text();
        if (auto *radio = qobject_cast<QRadioButton *>(button)) {
            if (qobject_cast<QGroupBox *>(radio->parentWidget()))
                continue;
            // The text, where the style puts it: right of the indicator.
            QStyleOptionButton option;
            option.initFrom(radio);
            option.text = radio->text();
            const QRect text = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
            const int needed = radio->fontMetrics().horizontalAdvance(radio->text());
            QVERIFY2(needed <= text.width(), qPrintable(name + QStringLiteral(": %1 of %2").arg(needed).arg(text.width())));
        } else {
            // The text and a few pixels of the frame on either side.
            const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 8;
            QVERIFY2(needed <= button->width(), qPrintable(name));
        }
        verifyProgramFont(button, button->text(), name);
    }
    window->hide();
}

void TestWindowsOnScreen::answerFieldsFollowTheirPrompts_data()
{
    QTest::addColumn<int>("formNumber");
    for (int number : {3, 5, 7})
        QTest::addRow("Form%d", number) << number;
}

// Each answer field stands just past the end of its prompt's last line, its
// top 8 pixels above that line's top.
void TestWindowsOnScreen::answerFieldsFollowTheirPrompts()
{
    QFETCH(int, formNumber);
    QWidget *surface = qobject_cast<ExamPage *>(form(formNumber))->page();
    for (int number = 5; number <= 11; ++number) {
        auto *edit = surface->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(number));
        // The prompt's last line: the line that ends nearest before the field.
        QLabel *line = nullptr;
        for (QLabel *label : surface->findChildren<QLabel *>()) {
            const bool before = label->geometry().right() < edit->x() && label->y() > edit->y()
                             && label->y() < edit->geometry().bottom();
            if (before && (!line || label->geometry().right() > line->geometry().right()))
                line = label;
        }
        QVERIFY2(line, qPrintable(edit->objectName()));
        const int end = line->x() + line->fontMetrics().horizontalAdvance(line->text());
        QVERIFY2(edit->x() > end && edit->x() <= end + 6, qPrintable(edit->objectName()));
        QCOMPARE(edit->y(), line->y() - 8);
    }
}

void TestWindowsOnScreen::pageScrollsToTheFocusedControl()
{
    chooseVariant(1);
    pressButton(1);
    auto *page = qobject_cast<ExamPage *>(form(2));
    QTRY_COMPARE(QApplication::focusWidget(), control(2, "RadioGroup1")->findChildren<QRadioButton *>()[0]);
    QCOMPARE(page->scrollArea()->verticalScrollBar()->value(), 0);

    // Tab down to the last question: the page follows the focus.
    QWidget *last = control(2, "RadioGroup15");
    for (int step = 0; step < 100 && !last->isAncestorOf(QApplication::focusWidget()); ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(last->isAncestorOf(focused));
    QVERIFY(page->scrollArea()->verticalScrollBar()->value() > 0);
    const QRect shown = page->scrollArea()->viewport()->rect();
    const QPoint topLeft = focused->mapTo(page->scrollArea()->viewport(), QPoint(0, 0));
    QVERIFY(shown.contains(QRect(topLeft, focused->size())));

    pressButton(2);
    QTRY_COMPARE(QApplication::focusWidget(), capitalBox(1, 1));
}

namespace {

// Whether any of a variant's pages existed when the start window was first painted.
class PagesAtFirstPaint : public QObject {
public:
    explicit PagesAtFirstPaint(const ExamWindows &windows) : m_windows(windows)
    {
        windows.startWindow()->installEventFilter(this);
    }
    bool painted() const { return m_painted; }
    bool anyBuilt() const { return m_anyBuilt; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            for (int variant = 1; variant <= content::kVariantCount; ++variant)
                m_anyBuilt = m_anyBuilt || m_windows.pagesCreated(variant);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const ExamWindows &m_windows;
    bool m_painted = false;
    bool m_anyBuilt = false;
};

} // namespace

// As the program starts: the start window first, painted before any page is
// built; then the two pages of the variant chosen, by the student or by the
// teacher's settings, and no other's. The choice itself builds nothing: the
// pages follow once events allow.
void TestWindowsOnScreen::aVariantsPagesFollowItsChoice_data()
{
    QTest::addColumn<int>("fixed");
    QTest::addColumn<int>("variant");
    QTest::addRow("chosen by the student, 1") << 0 << 1;
    QTest::addRow("chosen by the student, 3") << 0 << 3;
    QTest::addRow("fixed by the teacher, 2") << 2 << 2;
}

void TestWindowsOnScreen::aVariantsPagesFollowItsChoice()
{
    QFETCH(int, fixed);
    QFETCH(int, variant);
    m_windows.reset();
    ExamWindows windows(ExamWindows::Pages::WhenChosen);
    if (fixed)
        windows.startWindow()->fixVariant(fixed);
    const PagesAtFirstPaint atFirstPaint(windows);
    windows.start();
    QVERIFY(!windows.pagesCreated(variant));
    QTRY_VERIFY(atFirstPaint.painted());
    QVERIFY(!atFirstPaint.anyBuilt());
    if (!fixed) {
        for (int settle = 0; settle < 5; ++settle)
            QCoreApplication::processEvents();
        QVERIFY(!windows.pagesCreated());
        control<QRadioButton>(1, QStringLiteral("RadioButton%1").arg(variant))->click();
        QVERIFY(!windows.pagesCreated(variant));
    }
    QTRY_VERIFY(windows.pagesCreated(variant));
    for (int other = 1; other <= content::kVariantCount; ++other) {
        QCOMPARE(windows.pagesCreated(other), other == variant);
        QCOMPARE(form(partOneForm(other)) != nullptr, other == variant);
        QCOMPARE(form(partTwoForm(other)) != nullptr, other == variant);
    }
    verifyOneVisible(1);
    takeAttempt(variant, keyedPositions(variant),
                PartTwoPlan{keyedCapitals(variant), {}, keyedTexts(variant)});
    QCOMPARE(resultLine(), QStringLiteral("Ваша оценка 5 (41 баллов)"));
}

// With a time limit, the pages built at the choice show the whole time, as
// pages built at once do.
void TestWindowsOnScreen::pagesBuiltAtTheChoiceShowTheTimeLimit()
{
    m_windows.reset();
    ExamWindows windows(ExamWindows::Pages::WhenChosen);
    journal::TestSettings settings;
    settings.minutes = 40;
    windows.useTestSettings(settings);
    windows.start();
    QVERIFY(QTest::qWaitForWindowExposed(form(keyed::kStartForm)));
    chooseVariant(3);
    QTRY_VERIFY(windows.pagesCreated(3));
    const QString whole = conditions::leftText(40 * 60 * 1000);
    QCOMPARE(windows.partOne(3)->countdown()->text(), whole);
    QCOMPARE(windows.partTwo(3)->countdown()->text(), whole);
}

// «Продолжить» pressed before the chosen variant's pages exist: the switch
// builds them and waits for them; the other variants' pages stay unbuilt.
void TestWindowsOnScreen::continuePressedBeforeThePagesExist()
{
    m_windows.reset();
    ExamWindows windows(ExamWindows::Pages::WhenChosen);
    windows.start();
    QVERIFY(!windows.pagesCreated(2));
    control<QRadioButton>(1, "RadioButton2")->setChecked(true);
    control<QPushButton>(1, "Button1")->click();
    QVERIFY(windows.pagesCreated(2));
    verifyOneVisible(partOneForm(2));
    QCOMPARE(QString(form(5)->metaObject()->className()), QStringLiteral("TForm5"));
    QVERIFY(!windows.pagesCreated(1) && !windows.pagesCreated(3));
    QCoreApplication::processEvents();
    QVERIFY(!windows.pagesCreated(1) && !windows.pagesCreated(3));
}

#ifdef Q_OS_LINUX
namespace {

bool schedulingOf(long thread, platform::SchedulingAttributes *scheduling)
{
    *scheduling = {};
    return syscall(SYS_sched_getattr, thread, scheduling, sizeof *scheduling, 0) == 0;
}

} // namespace
#endif

// Every thread of the program asks for short turns (Qt's, started after the ask, too), and keeps
// its priority: a student who started the test "nice" is not put back to the default.
void TestWindowsOnScreen::threadsAskForShortTurns()
{
#ifndef Q_OS_LINUX
    QSKIP("the turns asked of Linux's scheduler");
#else
    const int nice = getpriority(PRIO_PROCESS, 0);
    QCOMPARE(setpriority(PRIO_PROCESS, 0, nice + 1), 0); // this thread's, on Linux
    platform::prepareApplication();
    platform::SchedulingAttributes self;
    QVERIFY(schedulingOf(0, &self));
    QCOMPARE(self.nice, nice + 1);
    QCOMPARE(self.policy, std::uint32_t(SCHED_OTHER));
    QCOMPARE(setpriority(PRIO_PROCESS, 0, nice), 0);
    if (self.runtime == 0)
        QSKIP("this kernel keeps no length of turn that a program asks for (before Linux 6.12)");
    QCOMPARE(self.runtime, platform::kShortTurnNs);
    const QStringList threads = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY(threads.size() > 1);
    for (const QString &thread : threads) {
        platform::SchedulingAttributes other;
        QVERIFY(schedulingOf(thread.toLong(), &other));
        QVERIFY2(other.runtime == platform::kShortTurnNs, qPrintable(QStringLiteral("thread %1").arg(thread)));
    }
#endif
}

QTEST_MAIN(TestWindowsOnScreen)
#include "tst_windows.moc"
