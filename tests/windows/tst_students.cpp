// One student after another on the same computer: nothing of one attempt
// reaches the next, and no key or click meant for one window acts on the
// window that replaces it. Real key events to the real widgets.

#include "ThroughTheWindow.h"

#include "ExamPage.h"
#include "InputGuard.h"

#include <QClipboard>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

using namespace driver;

namespace {

// The guard the program runs with.
int guardTime()
{
    return InputGuard::studentGuardTime();
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

// A key pressed and released on whatever has the focus, as a keyboard sends it.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = focused();
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

QRadioButton *option(int variant, int question, int index)
{
    auto *group = control<QWidget>(partOneForm(variant), QStringLiteral("RadioGroup%1").arg(question));
    return group ? group->findChildren<QRadioButton *>().value(index) : nullptr;
}

// The edit lines of a part-two page: the four capital boxes', then Edit5 to Edit15.
QList<QLineEdit *> answerLines(int variant)
{
    QList<QLineEdit *> lines;
    for (int row = 1; row <= 4; ++row)
        lines << capitalBox(variant, row)->lineEdit();
    for (int number = 5; number <= 15; ++number)
        lines << field(variant, number);
    return lines;
}

using keyed::capitalPrompt;

// The context menu that a right click opens on the widget.
QMenu *openContextMenu(QWidget *widget)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), widget->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(widget, &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Undo and Redo open a field's menu, in Qt 5 and Qt 6 alike.
QAction *menuAction(QMenu *menu, const QString &name)
{
    const QList<QAction *> actions = menu->actions();
    QAction *action = actions.value(name == QLatin1String("undo") ? 0 : 1);
    return action && action->text().contains(name == QLatin1String("undo") ? QStringLiteral("Отменить")
                                                                           : QStringLiteral("Повторить"))
        ? action
        : nullptr;
}

// Clicks the action in the open menu as a student would; a disabled one does nothing.
void clickMenuAction(QMenu *menu, QAction *action)
{
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    if (menu->isVisible())
        menu->close();
}

// Fills part two as a student does at the keyboard: capitals chosen, typed,
// chosen and edited, typed and undone back to the prompt; every field typed
// into with keyed answers; then text selected and copied.
void fillPartTwoByKeys(int variant)
{
    const answersheet::Variant &sheet = answersheet::variant(variant);
    chooseCapital(variant, 1, QString::fromUtf8(sheet.capitals[0]));
    typeInto(capitalBox(variant, 2)->lineEdit(), QString::fromUtf8(sheet.capitals[1]));
    chooseCapital(variant, 3, QString::fromUtf8(sheet.capitals[2]));
    QTest::keyClick(capitalBox(variant, 3)->lineEdit(), Qt::Key_Backspace);
    QLineEdit *fourth = capitalBox(variant, 4)->lineEdit();
    typeInto(fourth, QString::fromUtf8(sheet.capitals[3]));
    while (fourth->isUndoAvailable())
        QTest::keyClick(fourth, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fourth->text(), capitalPrompt());
    QVERIFY(fourth->isRedoAvailable());

    for (int number = 5; number <= 15; ++number)
        typeInto(field(variant, number), QString::fromUtf8(sheet.written[std::size_t(number - 5)][0]));
    QLineEdit *last = field(variant, 15);
    QTest::keyClick(last, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(last, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(last->hasSelectedText());
}

void toPartTwo(int variant)
{
    chooseVariant(variant);
    pressButton(1);
    pressButton(partOneForm(variant));
    QCOMPARE(visibleForms(), QList<int>{partTwoForm(variant)});
}

void abandon(int formNumber)
{
    const CloseQuestion question = closeAndAnswer(form(formNumber), QStringLiteral("Да"));
    QVERIFY(question.asked && question.answered);
    QCOMPARE(visibleForms(), QList<int>{1});
}

} // namespace

class TestStudents : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nothingToUndoForTheNextStudent_data();
    void nothingToUndoForTheNextStudent();
    void contextMenusAreRussian_data();
    void contextMenusAreRussian();
    void tabLandsOnTheFirstOption_data();
    void tabLandsOnTheFirstOption();
    void abandoningShowsNoEarlierResult();
    void lateCloseRequestsAskNothing_data();
    void lateCloseRequestsAskNothing();
    void secondPressOnASwitchingButton_data();
    void secondPressOnASwitchingButton();
    void keyHeldAcrossASwitch();
    void secondClickOnASwitchingButton_data();
    void secondClickOnASwitchingButton();
    void wheelLeavesAChosenCapital_data();
    void wheelLeavesAChosenCapital();
    // Under a real X server only (ctest -R students_x11).
    void copiedTextIsForgotten();

private:
    // The guard as the program runs it, on a clock that the test steps.
    void armGuard();

    std::unique_ptr<ExamWindows> m_windows;
    qint64 m_now = 0;
};

void TestStudents::initTestCase()
{
    quietPlatformNotes();
    look::setUpApplication(*qApp);
}

void TestStudents::init()
{
    startWindows(m_windows);
}

void TestStudents::cleanup()
{
    m_windows.reset();
}

void TestStudents::nothingToUndoForTheNextStudent_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("abandoned");    // the first student closes the page and confirms
    QTest::addColumn<bool>("twoStudents"); // and a second one fills the page again before the check

    QTest::addRow("after a finished attempt") << 1 << false << false;
    QTest::addRow("after an abandoned attempt") << 2 << true << false;
    QTest::addRow("two students later") << 3 << false << true;
}

// Student A answers part two by keyboard and goes; student B, on the same
// variant, tries Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y and the context menu's Undo and
// Redo in every field and capital box, and finds nothing of A's.
void TestStudents::nothingToUndoForTheNextStudent()
{
    QFETCH(int, variant);
    QFETCH(bool, abandoned);
    QFETCH(bool, twoStudents);

    for (int student = 0; student < (twoStudents ? 2 : 1); ++student) {
        toPartTwo(variant);
        fillPartTwoByKeys(variant);
        if (abandoned)
            abandon(partTwoForm(variant));
        else
            pressButton(partTwoForm(variant));
        QCOMPARE(visibleForms(), QList<int>{1});
    }

    toPartTwo(variant);
    for (QLineEdit *line : answerLines(variant)) {
        const QString name = line->parentWidget()->objectName() + line->objectName();
        const QString shown = line->text();
        QVERIFY2(shown.isEmpty() || shown == capitalPrompt(), qPrintable(name + ": " + shown));
        QVERIFY2(!line->isUndoAvailable() && !line->isRedoAvailable(), qPrintable(name));
        QVERIFY2(!line->hasSelectedText(), qPrintable(name));

        line->setFocus();
        QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(line, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY2(line->text() == shown, qPrintable(name + ": " + line->text()));

        for (const QString &action : {QStringLiteral("undo"), QStringLiteral("redo")}) {
            QMenu *menu = openContextMenu(line);
            QVERIFY2(menu, qPrintable(name));
            QAction *undo = menuAction(menu, action);
            QVERIFY2(undo, qPrintable(name + " " + action));
            QVERIFY2(!undo->isEnabled(), qPrintable(name + " " + action));
            clickMenuAction(menu, undo);
            QVERIFY2(line->text() == shown, qPrintable(name + ": " + line->text()));
        }
    }
    // B hands in the page as found: A's answers earn B nothing.
    pressButton(partTwoForm(variant));
    QCOMPARE(resultLine(), QStringLiteral("Ваша оценка 2 (0 баллов)"));
}

void TestStudents::contextMenusAreRussian_data()
{
    QTest::addColumn<QString>("what");
    QTest::addRow("answer field") << "Edit9";
    QTest::addRow("capital box") << "ComboBox2";
    QTest::addRow("page scroll bar") << "scroll bar";
}

// Qt's own texts in the menus a right click opens are Russian: every action
// has a text, and every text has Cyrillic and no Latin letters.
void TestStudents::contextMenusAreRussian()
{
    QFETCH(QString, what);
    toPartTwo(1);
    QWidget *target = nullptr;
    if (what == "scroll bar")
        target = qobject_cast<ExamPage *>(form(3))->scrollArea()->verticalScrollBar();
    else if (what.startsWith("ComboBox"))
        target = control<QComboBox>(3, what)->lineEdit();
    else
        target = control(3, what);
    QVERIFY(target);

    // A scroll bar runs its menu in a loop of its own; read it from there.
    QStringList texts;
    bool opened = false;
    QTimer::singleShot(0, target, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            opened = true;
            for (QAction *action : menu->actions()) {
                if (!action->isSeparator())
                    texts << action->text();
            }
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), target->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(target, &event);
    QTRY_VERIFY(opened);
    QVERIFY(texts.size() >= 5);
    for (const QString &text : texts) {
        const QString words = text.section(QLatin1Char('\t'), 0, 0); // the shortcut stays as it is
        bool cyrillic = false;
        bool latin = false;
        for (QChar c : words) {
            cyrillic = cyrillic || (c.unicode() >= 0x0400 && c.unicode() <= 0x04ff);
            latin = latin || (c.unicode() < 0x80 && c.isLetter());
        }
        QVERIFY2(cyrillic && !latin, qPrintable(text));
    }
}

void TestStudents::tabLandsOnTheFirstOption_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("how"); // how the first student chose and left
    QTest::addRow("chosen by mouse") << 1 << "mouse";
    QTest::addRow("chosen by keyboard") << 2 << "keyboard";
    QTest::addRow("chosen, then abandoned") << 3 << "abandon";
}

// After A chose options in every question, B's Tab into each question of the
// cleared page lands on its first option, and so does Shift+Tab from the button.
void TestStudents::tabLandsOnTheFirstOption()
{
    QFETCH(int, variant);
    QFETCH(QString, how);

    chooseVariant(variant);
    pressButton(1);
    QVERIFY(QTest::qWaitForWindowActive(form(partOneForm(variant))));
    for (int question = 1; question <= 15; ++question) {
        const int index = 1 + question % 3; // the second to fourth options
        if (how == "keyboard") {
            option(variant, question, 0)->setFocus();
            for (int step = 0; step < index; ++step)
                press(Qt::Key_Down);
            press(Qt::Key_Space);
            QCOMPARE(focused(), option(variant, question, index));
        } else {
            chooseOption(variant, question, index + 1);
        }
        QVERIFY(option(variant, question, index)->isChecked());
    }
    if (how == "abandon") {
        abandon(partOneForm(variant));
    } else {
        pressButton(partOneForm(variant));
        pressButton(partTwoForm(variant));
    }

    pressButton(1);
    QTRY_COMPARE(focused(), option(variant, 1, 0));
    for (int question = 2; question <= 15; ++question) {
        press(Qt::Key_Tab);
        QVERIFY2(focused() == option(variant, question, 0),
                 qPrintable(QString("question %1: %2").arg(question).arg(focused()->objectName() + " "
                                                                          + focused()->property("text").toString())));
    }
    press(Qt::Key_Tab);
    QCOMPARE(focused(), control(partOneForm(variant), "Button1"));
    press(Qt::Key_Backtab);
    QCOMPARE(focused(), option(variant, 15, 0));
}

void TestStudents::abandoningShowsNoEarlierResult()
{
    toPartTwo(2);
    pressButton(partTwoForm(2));
    QCOMPARE(resultLine(), QStringLiteral("Ваша оценка 2 (0 баллов)"));

    // The next student gives up: the start window shows no result, not A's.
    pressButton(1);
    abandon(partOneForm(2));
    QCOMPARE(resultLine(), QStringLiteral(" "));
    QCOMPARE(control<QLabel>(1, "Label5")->text(), QString());
    QCOMPARE(control<QLabel>(1, "Label4")->text(), QString());
}

void TestStudents::lateCloseRequestsAskNothing_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<int>("closed");   // the form that gets the close request
    QTest::addColumn<int>("showing"); // the form that shows before and after it
    QTest::addRow("a page never shown") << "start" << 3 << 1;
    QTest::addRow("part two after Готово") << "finished" << 3 << 1;
    QTest::addRow("part one after Далее") << "part two" << 2 << 3;
}

// Space on "Готово", then Alt+F4 or the window manager's close before the page
// hid: the request reaches a page that has gone, and nothing happens.
void TestStudents::lateCloseRequestsAskNothing()
{
    QFETCH(QString, when);
    QFETCH(int, closed);
    QFETCH(int, showing);

    if (when != "start") {
        toPartTwo(1);
        typeInto(field(1, 5), QString::fromUtf8(answersheet::variant(1).written[0][0]));
    }
    if (when == "finished")
        pressButton(3);
    const QString result = resultLine();
    const logic::AttemptState state = m_windows->flow().state();

    const CloseQuestion question = closeAndAnswer(form(closed), QStringLiteral("Да"));
    QVERIFY2(!question.asked, qPrintable(question.text));
    QCOMPARE(visibleForms(), QList<int>{showing});
    QCOMPARE(resultLine(), result);
    QVERIFY(m_windows->flow().state() == state);
    if (when == "part two")
        QCOMPARE(field(1, 5)->text(), QString::fromUtf8(answersheet::variant(1).written[0][0]));
}

void TestStudents::armGuard()
{
    m_windows->inputGuard().setGuardTime(guardTime());
    m_windows->inputGuard().setClock([this] { return m_now; });
}

void TestStudents::secondPressOnASwitchingButton_data()
{
    QTest::addColumn<int>("button"); // the form whose Button1 gets the first press
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("pause"); // the second press comes after the guard time
    for (bool pause : {false, true}) {
        const char *when = pause ? "after a pause" : "120 ms later";
        QTest::addRow("Space on Продолжить, %s", when) << 1 << int(Qt::Key_Space) << pause;
        QTest::addRow("Space on Далее, %s", when) << 2 << int(Qt::Key_Space) << pause;
        QTest::addRow("Space on Готово, %s", when) << 3 << int(Qt::Key_Space) << pause;
        QTest::addRow("Return on Продолжить, %s", when) << 1 << int(Qt::Key_Return) << pause;
    }
}

// Two presses on a button that changes the window: 120 ms apart the second
// belongs to the button and lands nowhere; after a pause it is the
// student's own press in the new window. After a result the focus is not on
// "Продолжить", so even then no new attempt starts.
void TestStudents::secondPressOnASwitchingButton()
{
    QFETCH(int, button);
    QFETCH(int, key);
    QFETCH(bool, pause);
    chooseVariant(1);
    if (button >= 2)
        pressButton(1);
    if (button == 3)
        pressButton(2);
    QCOMPARE(visibleForms(), QList<int>{button});
    QVERIFY(QTest::qWaitForWindowActive(form(button)));
    armGuard();

    auto *target = control<QPushButton>(button, "Button1");
    target->setFocus();
    QCOMPARE(focused(), target);
    windowKey(form(button), Qt::Key(key));
    const int next = button == 3 ? 1 : button + 1;
    QCOMPARE(visibleForms(), QList<int>{next});
    m_now += pause ? guardTime() + 1 : 120;
    windowKey(form(next), Qt::Key(key));

    QCOMPARE(visibleForms(), QList<int>{next});
    const bool lands = pause && key == Qt::Key_Space; // Return chooses no option
    switch (next) {
    case 2:
        QCOMPARE(focused(), option(1, 1, 0));
        QCOMPARE(option(1, 1, 0)->isChecked(), lands);
        break;
    case 3:
        QCOMPARE(focused(), capitalBox(1, 1));
        QCOMPARE(capitalBox(1, 1)->currentText(), lands ? QStringLiteral(" ") : capitalPrompt());
        break;
    default:
        QCOMPARE(resultLine(), QStringLiteral("Ваша оценка 2 (0 баллов)"));
        QCOMPARE(focused(), control(1, "RadioButton1"));
        QCOMPARE(m_windows->flow().state().stage, logic::AttemptState::Stage::AtStart);
        break;
    }
}

// Space held down on part one while the mouse presses "Далее": its repeats and
// its release in part two type nothing into the first capital box; a letter
// typed meanwhile and a new Space just after the release are the student's own.
void TestStudents::keyHeldAcrossASwitch()
{
    chooseVariant(1);
    pressButton(1);
    QVERIFY(QTest::qWaitForWindowActive(form(2)));
    armGuard();

    option(1, 3, 0)->setFocus();
    windowKeyEvent(form(2), true, Qt::Key_Space);
    windowClick(control(2, "Button1"));
    QCOMPARE(visibleForms(), QList<int>{3});
    QTRY_COMPARE(focused(), capitalBox(1, 1));
    for (int repeat = 0; repeat < 20; ++repeat) {
        m_now += 30;
        windowKeyEvent(form(3), false, Qt::Key_Space, true);
        windowKeyEvent(form(3), true, Qt::Key_Space, true);
    }
    windowKeyEvent(form(3), false, Qt::Key_Space);
    QCOMPARE(capitalBox(1, 1)->currentText(), capitalPrompt());
    QVERIFY(!option(1, 3, 0)->isChecked());

    // A new press comes at a later time of the window system than the
    // release (a press at the release's very time is X repeating the key).
    QTest::qSleep(2);
    windowKey(form(3), Qt::Key_Space);
    windowKey(form(3), Qt::Key_A);
    QCOMPARE(capitalBox(1, 1)->currentText(), QStringLiteral(" a"));
}

void TestStudents::secondClickOnASwitchingButton_data()
{
    QTest::addColumn<QString>("where"); // "button": where the button was; "option": on an option of question 1
    QTest::addColumn<int>("after");     // ms after the first click
    QTest::addColumn<bool>("takes");
    QTest::addRow("double click") << "button" << 120 << false;
    QTest::addRow("two clicks with a pause") << "button" << guardTime() + 1 << true;
    QTest::addRow("a click elsewhere at once") << "option" << 0 << true;
}

// A double click on "Продолжить": the second click lands on part one where
// the button was, here on the first option of question 3 (with a window
// manager's frames it is about there). It must not choose it; a click after
// a pause does, and so does a click elsewhere however soon.
void TestStudents::secondClickOnASwitchingButton()
{
    QFETCH(QString, where);
    QFETCH(int, after);
    QFETCH(bool, takes);
    chooseVariant(1);
    armGuard();

    QWidget *button = control(1, "Button1");
    const QPoint spot = clickSpot(button);
    windowClickAt(form(1), spot);
    QCOMPARE(visibleForms(), QList<int>{2});
    QRadioButton *target = option(1, where == "button" ? 3 : 1, 0);
    bringIntoView(target);
    if (where == "button") {
        form(2)->move(form(2)->pos() + spot - clickSpot(target));
        QTRY_COMPARE(clickSpot(target), spot);
    }
    m_now += after;
    windowClickAt(form(2), clickSpot(target));
    QCOMPARE(target->isChecked(), takes);
}

// The wheel over a chosen capital scrolls the page and leaves the choice.
void TestStudents::wheelLeavesAChosenCapital_data()
{
    QTest::addColumn<int>("delta");
    QTest::addRow("wheel up") << 120;
    QTest::addRow("wheel down") << -120;
}

void TestStudents::wheelLeavesAChosenCapital()
{
    QFETCH(int, delta);
    toPartTwo(1);
    const QString capital = QString::fromUtf8(answersheet::variant(1).capitals[1]);
    chooseCapital(1, 2, capital);
    QComboBox *box = capitalBox(1, 2);
    QCOMPARE(box->currentText(), capital);
    for (QWidget *under : {static_cast<QWidget *>(box), static_cast<QWidget *>(box->lineEdit())}) {
        const QPoint at(under->width() / 2, under->height() / 2);
        QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(under, &wheel);
        QCOMPARE(box->currentText(), capital);
    }
}

namespace {

bool onX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

// What a student selects goes to the X primary selection, which a middle click
// pastes anywhere; what he copies goes to the clipboard. Neither outlives his
// attempt.
void TestStudents::copiedTextIsForgotten()
{
    if (!onX())
        QSKIP("needs an X server: run as students_x11");
    QClipboard *clipboard = QGuiApplication::clipboard();
    QVERIFY(clipboard->supportsSelection());

    const QString copied = QString::fromUtf8(answersheet::variant(1).written[0][0]);
    const QString selected = QString::fromUtf8(answersheet::variant(1).written[1][0]);
    toPartTwo(1);
    QVERIFY(QTest::qWaitForWindowActive(form(3)));
    typeInto(field(1, 5), copied);
    QTest::keyClick(field(1, 5), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field(1, 5), Qt::Key_C, Qt::ControlModifier);
    typeInto(field(1, 6), selected);
    QTest::keyClick(field(1, 6), Qt::Key_Home, Qt::ShiftModifier);
    QTRY_COMPARE(clipboard->text(QClipboard::Clipboard), copied);
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), selected);

    pressButton(3);
    QCOMPARE(visibleForms(), QList<int>{1});
    QTRY_VERIFY(!clipboard->ownsSelection() && !clipboard->ownsClipboard());
    QVERIFY(clipboard->text(QClipboard::Selection).isEmpty());
    QVERIFY(clipboard->text(QClipboard::Clipboard).isEmpty());

    // The next student's middle click and Ctrl+V paste nothing.
    toPartTwo(1);
    QVERIFY(QTest::qWaitForWindowActive(form(3)));
    QTest::mouseClick(field(1, 7), Qt::MiddleButton, {}, QPoint(10, field(1, 7)->height() / 2));
    field(1, 8)->setFocus();
    QTest::keyClick(field(1, 8), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field(1, 7)->text(), QString());
    QCOMPARE(field(1, 8)->text(), QString());
}

QTEST_MAIN(TestStudents)
#include "tst_students.moc"
