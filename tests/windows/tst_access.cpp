#include "ShownNames.h"
#include "ThroughTheWindow.h"

#include "RadioGroup.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QKeySequence>

#include <memory>

using namespace driver;

namespace {

struct AccessibleControl {
    QString name;
    QAccessible::Role role;
    QObject *object;
};

// Every focusable control in the window's accessibility tree.
void collectFocusable(QAccessibleInterface *node, QList<AccessibleControl> &found, int depth = 0)
{
    if (!node || depth > 64)
        return;
    if (node->state().focusable)
        found << AccessibleControl{node->text(QAccessible::Name), node->role(), node->object()};
    for (int i = 0; i < node->childCount(); ++i)
        collectFocusable(node->child(i), found, depth + 1);
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

void key(Qt::Key code, const QString &text = QString())
{
    QTest::sendKeyEvent(QTest::Click, focused(), code, text, Qt::NoModifier);
}

// Presses Tab until the focus is inside the given control (or on it).
void tabTo(QWidget *target)
{
    QVERIFY(target);
    for (int step = 0; step < 200; ++step) {
        QWidget *now = focused();
        if (now == target || target->isAncestorOf(now))
            return;
        key(Qt::Key_Tab);
    }
    QFAIL(qPrintable("Tab never reached " + target->objectName()));
}

void typeKeys(const QString &text)
{
    typeInto(focused(), text);
}

} // namespace

class TestAccess : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyFocusableControlHasAName_data();
    void everyFocusableControlHasAName();
    void names_data();
    void names();
    void mapMarkInFullOnceForEachStudent();
    void capitalTaskHeadingOnceForEachStudent();
    void bannerIsReviewedAsDrawn();
    void promptsAreReviewedOnce_data();
    void promptsAreReviewedOnce();
    void filledFieldsReadWhole_data();
    void filledFieldsReadWhole();
    void capitalBoxSaysTheKeyThatOpensItsList();
    void questionsAreReviewedWithTheirCaption();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void wholeAttemptByKeyboard_data();
    void wholeAttemptByKeyboard();
    void resultLabelsOnlyWithAResult_data();
    void resultLabelsOnlyWithAResult();

private:
    std::unique_ptr<ExamWindows> m_windows;
};

void TestAccess::initTestCase()
{
    look::applyDefaultFont(*qApp);
}

void TestAccess::init()
{
    startWindows(m_windows);
}

void TestAccess::cleanup()
{
    m_windows.reset();
}

void TestAccess::everyFocusableControlHasAName_data()
{
    QTest::addColumn<int>("formNumber");
    QTest::addColumn<int>("focusable"); // at least this many
    QTest::addRow("start window") << 1 << 4;
    for (int variant = 1; variant <= 3; ++variant) {
        QTest::addRow("part one, variant %d", variant) << partOneForm(variant) << 15 * 4 + 1;
        QTest::addRow("part two, variant %d", variant) << partTwoForm(variant) << 4 + 11 + 1;
    }
}

void TestAccess::everyFocusableControlHasAName()
{
    QFETCH(int, formNumber);
    QFETCH(int, focusable);
    form(formNumber)->show();
    QList<AccessibleControl> found;
    collectFocusable(QAccessible::queryAccessibleInterface(form(formNumber)), found);
    QVERIFY2(found.size() >= focusable, qPrintable(QString::number(found.size())));
    for (const AccessibleControl &control : found) {
        const QString what = control.object
            ? control.object->objectName() + " " + control.object->metaObject()->className()
            : QString("role %1").arg(int(control.role));
        QVERIFY2(!control.name.trimmed().isEmpty(), qPrintable(what));
        QVERIFY(control.role != QAccessible::NoRole);
    }
}

void TestAccess::names_data()
{
    QTest::addColumn<int>("formNumber");
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("name");

    QTest::addRow("variant button") << 1 << "RadioButton1" << "Вариант №1";
    QTest::addRow("continue") << 1 << "Button1" << "Продолжить";
    QTest::addRow("banner") << 1 << "Image1" << "Итоговая контрольная работа по курсу географии";
    QTest::addRow("question group") << 2 << "RadioGroup1" << "1. Что такое сепаратизм?";
    QTest::addRow("capital box") << 3 << "ComboBox1" << "Франция";
    QTest::addRow("capital box, variant 3") << 7 << "ComboBox4" << "США";
    QTest::addRow("term") << 3 << "Edit5"
        << "2.1. Территория, удаленная от страны и принадлежащая этой стране? Это ";
    QTest::addRow("map item") << 3 << "Edit12" << "Карта, метка 1.";
    QTest::addRow("map item, letters") << 7 << "Edit15" << "Карта, метка Г.";
    // Drawn as the Latin "A." among "Б.", "В.", "Г.": said as the Cyrillic letter.
    QTest::addRow("map item, a Latin letter among Cyrillic") << 7 << "Edit12" << "Карта, метка \u0410.";
    QTest::addRow("map item, Latin letters all") << 5 << "Edit12" << "Карта, метка A.";
    // Drawn "З." (Ze) where task 3's number stands: said as the digit.
    QTest::addRow("task 3's heading, with its first field") << 3 << "Edit8"
        << "3. Определите страну по ее описанию:";
    QTest::addRow("done") << 5 << "Button1" << "Готово";
}

void TestAccess::names()
{
    QFETCH(int, formNumber);
    QFETCH(QString, child);
    QFETCH(QString, name);
    QWidget *widget = control(formNumber, child);
    QVERIFY(widget);
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(node);
    // Where the platform reads an editable box's text as its name (AT-SPI),
    // its name comes from the label that stands for it.
    QStringList heard = {node->text(QAccessible::Name), node->text(QAccessible::Description)};
    for (const auto &relation : node->relations(QAccessible::Label))
        heard << relation.first->text(QAccessible::Name);
    QVERIFY2(heard.contains(name), qPrintable(heard.join(" | ")));
}

// A mark's description (35 to 40 seconds of speech) is heard in full on the
// first visit, then as its first sentence and the answer's form; the next
// student hears it in full again.
// The first capital box says its task's heading as the focus first comes to
// it, not again when the focus comes back from its open list; the next
// student hears it again.
void TestAccess::capitalTaskHeadingOnceForEachStudent()
{
    chooseVariant(1);
    pressButton(1);
    pressButton(2);
    QComboBox *box = capitalBox(1, 1);
    QVERIFY(QTest::qWaitForWindowActive(box->window()));
    const QString heading = QStringLiteral("1. Установите соответствие между страной и ее столицей:");
    const auto described = [box] {
        return QAccessible::queryAccessibleInterface(box)->text(QAccessible::Description) + QLatin1Char('|')
            + QAccessible::queryAccessibleInterface(box->lineEdit())->text(QAccessible::Description);
    };
    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(described(), heading + QLatin1Char('|') + heading);
    box->showPopup();
    QTRY_VERIFY(box->view()->isVisible());
    box->hidePopup();
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(described(), QStringLiteral("|"));
    pressButton(keyed::partTwoForm(1));
    QCOMPARE(visibleForms(), QList<int>{1});
    QCOMPARE(described(), heading + QLatin1Char('|') + heading);
}

void TestAccess::mapMarkInFullOnceForEachStudent()
{
    chooseVariant(1);
    pressButton(1);
    pressButton(2);
    QLineEdit *mark = field(1, 13);
    QVERIFY(QTest::qWaitForWindowActive(mark->window()));
    const QString full = mark->accessibleDescription();
    mark->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(mark->hasFocus());
    QCOMPARE(mark->accessibleDescription(), full);
    field(1, 14)->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!mark->hasFocus());
    const QString later = mark->accessibleDescription();
    QVERIFY2(later.size() * 2 < full.size(), qPrintable(later));
    QVERIFY2(full.startsWith(later.section(QStringLiteral(". "), 0, 0)), qPrintable(later));
    QVERIFY2(later.endsWith(QStringLiteral("Форма ответа: Страна — столица.")), qPrintable(later));
    pressButton(keyed::partTwoForm(1));
    QCOMPARE(visibleForms(), QList<int>{1});
    QCOMPARE(mark->accessibleDescription(), full);
}

// A written item's field is named by its whole prompt, and review shows an
// empty field by its name: the prompt's lines are not read besides.
// The banner's title and paragraph are drawn in the picture: a screen
// reader's review, which reads lines of text by where they stand, gets them
// as the picture's text, one line each, in the picture where they are drawn,
// top to bottom and left to right. The picture stays a picture (a screen
// reader reads the labels of a dialog when it comes up, not its pictures).
void TestAccess::bannerIsReviewedAsDrawn()
{
    QWidget *start = form(1);
    start->show();
    QVERIFY(QTest::qWaitForWindowExposed(start));
    QWidget *banner = control(start, QStringLiteral("Image1"));
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(banner);
    QVERIFY(node);
    QCOMPARE(node->role(), QAccessible::Graphic);
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Итоговая контрольная работа по курсу географии"));
    QAccessibleTextInterface *text = node->textInterface();
    QVERIFY(text);
    const QRect shown(banner->mapToGlobal(QPoint(0, 0)), banner->size());
    QStringList lines;
    int lastBottom = -1;
    for (int offset = 0; offset < text->characterCount();) {
        int begin = -1, end = -1;
        const QString line = text->textAtOffset(offset, QAccessible::LineBoundary, &begin, &end);
        QVERIFY2(begin == offset && end > begin, qPrintable(QString("line at %1: %2..%3").arg(offset).arg(begin).arg(end)));
        lines << line.trimmed();
        QRect drawn;
        int lastRight = -1;
        for (int i = begin; i < end; ++i) {
            const QRect character = text->characterRect(i);
            if (text->text(i, i + 1) == QLatin1String("\n")) {
                QVERIFY(character.isEmpty());
                continue;
            }
            QVERIFY2(shown.contains(character), qPrintable(line));
            QVERIFY2(character.left() >= lastRight, qPrintable(line));
            QCOMPARE(text->offsetAtPoint(character.center()), i);
            lastRight = character.right();
            drawn |= character;
        }
        QVERIFY2(drawn.top() > lastBottom, qPrintable(line)); // a line of its own
        lastBottom = drawn.bottom();
        offset = end;
    }
    QCOMPARE(lines, (QStringList{
        QStringLiteral("Итоговая контрольная работа по курсу географии"),
        QStringLiteral("Работа проверяет знания по экономической и социальной географии мира:"),
        QStringLiteral("население Земли и его размещение, мировое ") + QStringLiteral("хозяйство и его отрасли,"),
        QStringLiteral("страны и крупные регионы планеты, их место в мировой экономике."),
    }));
}

void TestAccess::promptsAreReviewedOnce_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addRow("empty fields") << false;
    QTest::addRow("filled fields") << true;
}

// What review reads of a window: each shown object by its name, a filled
// field by its text.
void reviewLines(QAccessibleInterface *node, QStringList &lines, int depth = 0)
{
    if (!node || depth > 64 || node->state().invisible)
        return;
    const QString value = node->role() == QAccessible::EditableText ? node->text(QAccessible::Value) : QString();
    lines << (value.isEmpty() ? node->text(QAccessible::Name) : value);
    for (int i = 0; i < node->childCount(); ++i)
        reviewLines(node->child(i), lines, depth + 1);
}

// A written item's prompt is reviewed once: as the empty field's name, or
// as its lines beside the filled field's answer.
void TestAccess::promptsAreReviewedOnce()
{
    QFETCH(bool, filled);
    QWidget *page = form(partTwoForm(1));
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    const QList<int> numbers = {5, 8}; // a one-line prompt (2.1) and one of several lines (3.1)
    if (filled) {
        for (const int number : numbers)
            typeInto(control<QLineEdit>(page, QStringLiteral("Edit%1").arg(number)), QStringLiteral("Эксклав"));
    }
    QStringList lines;
    reviewLines(QAccessible::queryAccessibleInterface(page), lines);
    const QString all = lines.join('\n');
    for (const int number : numbers) {
        const QString prompt = control(page, QStringLiteral("Edit%1").arg(number))->accessibleName();
        QVERIFY(!prompt.isEmpty());
        const QString start = prompt.section(QLatin1Char(' '), 0, 3);
        QVERIFY2(all.count(start) == 1, qPrintable(lines.filter(start).join(QLatin1String(" | "))));
    }
    QCOMPARE(all.count(QStringLiteral("Эксклав")), filled ? 2 : 0);
}

void TestAccess::filledFieldsReadWhole_data()
{
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("typed");
    QTest::addRow("term") << "Edit5" << "Анклав";
    QTest::addRow("map item") << "Edit12" << "Дания - Копенгаген";
    QTest::addRow("one letter") << "Edit8" << "Я";
    QTest::addRow("capital typed into its box") << "ComboBox2" << "Берн";
}

// A screen reader builds the line it speaks from the text's attribute runs
// (Orca 43 does): each run must span the characters it covers, here the
// whole text, or the line comes out short ("Норвеги").
void TestAccess::filledFieldsReadWhole()
{
    QFETCH(QString, child);
    QFETCH(QString, typed);
    QWidget *page = form(partTwoForm(1));
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QWidget *widget = control(page, child);
    QLineEdit *edit = qobject_cast<QLineEdit *>(widget);
    if (auto *box = qobject_cast<QComboBox *>(widget))
        edit = box->lineEdit();
    QVERIFY(edit);
    edit->setText(typed);
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(edit)->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), typed.size());
    // Walked as Orca walks it: from each run's end to the next.
    QString line;
    for (int offset = 0; offset < text->characterCount();) {
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        QVERIFY2(start <= offset && end > offset, qPrintable(QString("%1: %2..%3").arg(offset).arg(start).arg(end)));
        line += text->text(offset, end);
        offset = end;
    }
    QCOMPARE(line, typed);
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), typed);
}

// Down in a capital box changes the chosen capital; Alt+Down opens the list.
// The key a screen reader gives for the box (Orca's Where Am I) is the second.
void TestAccess::capitalBoxSaysTheKeyThatOpensItsList()
{
    QWidget *page = form(partTwoForm(1));
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QComboBox *box = control<QComboBox>(page, "ComboBox1");
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(box);
    QVERIFY(node && node->actionInterface());
    const QString open = QKeySequence(Qt::ALT | Qt::Key_Down).toString(QKeySequence::NativeText);
    const QStringList actions = node->actionInterface()->actionNames();
    QVERIFY(!actions.isEmpty());
    QCOMPARE(node->actionInterface()->keyBindingsForAction(actions.first()), QStringList{open});
    QCOMPARE(node->text(QAccessible::Accelerator), open);
    // Otherwise as Qt's own combo box: the list and the text as children.
    QCOMPARE(node->role(), QAccessible::ComboBox);
    QCOMPARE(node->childCount(), 2);
    QCOMPARE(node->child(0)->object(), box->view());
    QCOMPARE(node->child(1)->object(), box->lineEdit());
    QCOMPARE(node->indexOfChild(node->child(1)), 1);
    QVERIFY(node->state().expandable);
    node->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(box->view()->isVisible());
    QVERIFY(node->state().expanded);
    node->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(!box->view()->isVisible());
}

// A screen reader's review reads the text of what is on screen, line by
// line, placed by where each character is: a question's caption is its
// group's text, where the caption is drawn, and the question's name as well.
void TestAccess::questionsAreReviewedWithTheirCaption()
{
    QWidget *page = form(partOneForm(2));
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    const QList<RadioGroup *> groups = page->findChildren<RadioGroup *>();
    QCOMPARE(groups.size(), 15);
    for (RadioGroup *group : groups) {
        const QString caption = group->title();
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(group);
        QVERIFY(node);
        QCOMPARE(node->text(QAccessible::Name), caption);
        QAccessibleTextInterface *text = node->textInterface();
        QVERIFY2(text, qPrintable(caption));
        QCOMPARE(text->characterCount(), caption.size());
        QCOMPARE(text->text(0, text->characterCount()), caption);
        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), caption);
        text->attributes(caption.size() / 2, &start, &end);
        QCOMPARE(std::make_pair(start, end), std::make_pair(0, int(caption.size())));
        // The characters run left to right along the caption as drawn.
        const QRectF drawn = group->captionRect();
        const QRect onScreen(group->mapToGlobal(drawn.topLeft().toPoint()), drawn.size().toSize());
        const QRect first = text->characterRect(0);
        const QRect last = text->characterRect(int(caption.size()) - 1);
        QVERIFY2(onScreen.adjusted(-1, -1, 1, 1).contains(first), qPrintable(caption));
        QVERIFY2(onScreen.adjusted(-2, -1, 2, 1).contains(last), qPrintable(caption));
        QVERIFY2(last.right() > onScreen.right() - 2 * last.width() - 4, qPrintable(caption));
        QCOMPARE(text->offsetAtPoint(last.center()), int(caption.size()) - 1);
        QVERIFY(text->characterRect(int(caption.size())).isNull());
    }
}

void TestAccess::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("formNumber");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("next"); // the window showing afterwards
    QTest::addRow("Return on Продолжить") << 1 << int(Qt::Key_Return) << int(Qt::NoModifier) << false << 2;
    QTest::addRow("keypad Enter on Далее") << 2 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << 3;
    QTest::addRow("Return on Готово") << 3 << int(Qt::Key_Return) << int(Qt::NoModifier) << false << 1;
    QTest::addRow("Shift+Return presses nothing") << 2 << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << 2;
    QTest::addRow("a repeated Return presses nothing") << 3 << int(Qt::Key_Return) << int(Qt::NoModifier) << true << 3;
}

void TestAccess::enterPressesTheFocusedButton()
{
    QFETCH(int, formNumber);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(int, next);
    chooseVariant(1);
    if (formNumber >= 2)
        pressButton(1);
    if (formNumber >= 3)
        pressButton(2);
    QCOMPARE(visibleForms(), QList<int>{formNumber});
    QVERIFY(QTest::qWaitForWindowActive(form(formNumber)));
    QWidget *button = control(formNumber, "Button1");
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    if (autoRepeat) {
        // Return goes down as Shift+Return, which presses nothing; its repeats then
        // pass the input guard, which keeps a key's repeats where it went down.
        windowKeyEvent(button, true, Qt::Key(key), false, Qt::ShiftModifier);
        QCOMPARE(visibleForms(), QList<int>{formNumber});
    }
    windowKeyEvent(button, true, Qt::Key(key), autoRepeat, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(visibleForms(), QList<int>{next});
}

void TestAccess::wholeAttemptByKeyboard_data()
{
    QTest::addColumn<int>("variant");
    for (int variant = 1; variant <= 3; ++variant)
        QTest::addRow("variant %d", variant) << variant;
}

// Tab, arrows, Space and typing alone, from the start window back to it.
void TestAccess::wholeAttemptByKeyboard()
{
    QFETCH(int, variant);
    const answersheet::Variant &sheet = keyed::sheet(variant);

    form(1)->activateWindow();
    // Tab enters the variant buttons; arrows move among them.
    tabTo(control(1, "RadioButton1"));
    for (int step = 1; step < variant; ++step)
        key(Qt::Key_Down);
    QCOMPARE(focused(), control(1, QStringLiteral("RadioButton%1").arg(variant)));
    key(Qt::Key_Space, " ");
    QVERIFY(control<QRadioButton>(1, QStringLiteral("RadioButton%1").arg(variant))->isChecked());
    tabTo(control(1, "Button1"));
    key(Qt::Key_Return, "\r"); // Enter presses the focused button
    QCOMPARE(visibleForms(), QList<int>{partOneForm(variant)});

    const int one = partOneForm(variant);
    QTRY_VERIFY(control(one, "RadioGroup1")->isAncestorOf(focused()));
    for (int question = 1; question <= 15; ++question) {
        QWidget *group = control(one, QStringLiteral("RadioGroup%1").arg(question));
        tabTo(group);
        const auto options = group->findChildren<QRadioButton *>();
        // Arrows move to the keyed option; Space chooses it.
        while (focused() != options[sheet.keyedPositions[std::size_t(question - 1)] - 1]) {
            const int at = int(options.indexOf(qobject_cast<QRadioButton *>(focused())));
            QVERIFY(at >= 0);
            key(at < sheet.keyedPositions[std::size_t(question - 1)] - 1 ? Qt::Key_Down : Qt::Key_Up);
        }
        key(Qt::Key_Space, " ");
        key(Qt::Key_Return, "\r");
        QCOMPARE(visibleForms(), QList<int>{one});
    }
    tabTo(control(one, "Button1"));
    key(variant == 2 ? Qt::Key_Enter : Qt::Key_Space, variant == 2 ? "\r" : " ");
    QCOMPARE(visibleForms(), QList<int>{partTwoForm(variant)});

    const int two = partTwoForm(variant);
    QTRY_COMPARE(focused(), control(two, "ComboBox1"));
    for (int row = 1; row <= 4; ++row) {
        QComboBox *box = capitalBox(variant, row);
        tabTo(box);
        const int wanted = box->findText(QString::fromUtf8(sheet.capitals[std::size_t(row - 1)]));
        if (row % 2 == 1) {
            // Arrows walk the list.
            while (box->currentIndex() != wanted)
                key(Qt::Key_Down);
        } else {
            typeKeys(box->itemText(wanted));
        }
        key(Qt::Key_Return, "\r");
        QCOMPARE(visibleForms(), QList<int>{two});
    }
    for (int item = 0; item < int(content::kWrittenItemCount); ++item) {
        tabTo(answerField(variant, item));
        typeKeys(keyed::writtenForm(variant, item, 2));
        key(Qt::Key_Return, "\r");
    }
    QCOMPARE(visibleForms(), QList<int>{two});
    tabTo(control(two, "Button1"));
    key(Qt::Key_Return, "\r");
    QCOMPARE(visibleForms(), QList<int>{1});
    QCOMPARE(resultLine(), QStringLiteral("Ваша оценка 5 (41 баллов)"));
}

void TestAccess::resultLabelsOnlyWithAResult_data()
{
    QTest::addColumn<QString>("before"); // what the last student did
    QTest::addColumn<bool>("result");
    QTest::addRow("no attempt yet") << "nothing" << false;
    QTest::addRow("a finished attempt") << "finished" << true;
    QTest::addRow("an abandoned attempt after a finished one") << "abandoned" << false;
}

// The grade label is a Tab stop, and the result labels are shown to a screen
// reader, only while there is a result: an empty label is nothing to land on
// or to read.
void TestAccess::resultLabelsOnlyWithAResult()
{
    QFETCH(QString, before);
    QFETCH(bool, result);
    if (before != "nothing") {
        chooseVariant(1);
        pressButton(1);
        pressButton(2);
        pressButton(3);
    }
    if (before == "abandoned") {
        pressButton(1);
        const CloseQuestion question = closeAndAnswer(form(2), QStringLiteral("Да"));
        QVERIFY(question.answered);
    }
    QCOMPARE(visibleForms(), QList<int>{1});
    auto *grade = control<QLabel>(1, "Label5");
    QCOMPARE(grade->text().isEmpty(), !result);

    QVERIFY(QTest::qWaitForWindowActive(form(1)));
    QWidget *button = control(1, "Button1");
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget() == grade, result);

    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form(1));
    QVERIFY(window);
    QStringList read;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        QVERIFY(child);
        QCOMPARE(window->indexOfChild(child), i);
        read << child->object()->objectName();
    }
    QCOMPARE(read.contains("Label5"), result);
    QCOMPARE(read.contains("Label4"), result);
    QVERIFY(read.contains("Button1"));
}

QTEST_MAIN(TestAccess)
#include "tst_access.moc"
