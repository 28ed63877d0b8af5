// The start window with the class journal on, and off: the student's fields,
// whose result it is, the fixed variant, the teacher's notice, and the record
// each attempt leaves in the journal folder.
#include "ExamWindows.h"
#include "Journal.h"
#include "JournalRecord.h"
#include "JournalSpool.h"
#include "KeyedAnswers.h"
#include "Unit1.h"
#include "ThroughTheWindow.h"
#include "WindowDriver.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace journal;

namespace {

// A lesson: the journal folder and this PC's spool in a fresh folder, the windows started.
struct Lesson {
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("journal"));
    QString spool = root.filePath(QStringLiteral("spool"));
    std::unique_ptr<Journal> classJournal;
    std::unique_ptr<ExamWindows> windows;

    // spoolRefused: the local disk takes no record (a file stands where the spool's folder would be).
    explicit Lesson(std::optional<int> variant = std::nullopt, bool folderThere = true,
                    const QString &problem = QString(), bool spoolRefused = false)
    {
        if (folderThere)
            QDir().mkpath(folder);
        if (spoolRefused) {
            QFile blocker(root.filePath(QStringLiteral("home")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            spool = root.filePath(QStringLiteral("home/spool"));
        }
        JournalSettings settings;
        settings.state = JournalSettings::State::On;
        settings.folder = folder;
        settings.variant = variant;
        settings.problem = problem;
        classJournal = std::make_unique<Journal>(settings, spool, 50);
        windows = std::make_unique<ExamWindows>();
        windows->useJournal(classJournal.get());
        windows->start();
    }

    QList<JournalRecord> records() const
    {
        QList<JournalRecord> all;
        // Whole records only: a delivery's temporary file is not opened (on Windows that would keep
        // it from being renamed).
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*.geojournal")}, QDir::Files)) {
            QFile file(QDir(folder).filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const ReadRecord read = readRecord(file.readAll());
            if (read.verdict == ReadRecord::Verdict::Valid)
                all << read.record;
        }
        return all;
    }
};

// What a screen reader's review reads as one line each, as Orca's flat
// review makes them: the shown objects with no children (a field by its
// text, or by its name while empty), in order of their tops, each joining
// the line of the one before when the two overlap from top to bottom and
// their middles are at most 5 pixels apart; a line reads left to right.
QStringList reviewLines(QWidget *window)
{
    struct Zone {
        QString text;
        QRect at;
    };
    QList<Zone> zones;
    const std::function<void(QAccessibleInterface *)> collect = [&](QAccessibleInterface *node) {
        if (!node || node->state().invisible)
            return;
        if (node->childCount() > 0) {
            for (int i = 0; i < node->childCount(); ++i)
                collect(node->child(i));
            return;
        }
        const QString value = node->role() == QAccessible::EditableText ? node->text(QAccessible::Value) : QString();
        const QString text = value.isEmpty() ? node->text(QAccessible::Name) : value;
        if (!text.isEmpty())
            zones.append({text, node->rect()});
    };
    collect(QAccessible::queryAccessibleInterface(window));
    std::stable_sort(zones.begin(), zones.end(), [](const Zone &a, const Zone &b) { return a.at.top() < b.at.top(); });
    QList<QList<Zone>> lines;
    for (const Zone &zone : zones) {
        const QRect last = lines.isEmpty() ? QRect() : lines.last().last().at;
        const bool overlap = !lines.isEmpty() && zone.at.top() <= last.bottom() && last.top() <= zone.at.bottom();
        if (overlap && std::abs(zone.at.center().y() - last.center().y()) <= 5)
            lines.last().append(zone);
        else
            lines.append({zone});
    }
    QStringList read;
    for (QList<Zone> &line : lines) {
        std::stable_sort(line.begin(), line.end(), [](const Zone &a, const Zone &b) { return a.at.left() < b.at.left(); });
        QStringList texts;
        for (const Zone &zone : line)
            texts << zone.text;
        read << texts.join(QLatin1String(" | "));
    }
    return read;
}

QLineEdit *nameField() { return driver::control<QLineEdit>(keyed::kStartForm, QStringLiteral("Edit1")); }
QLineEdit *classField() { return driver::control<QLineEdit>(keyed::kStartForm, QStringLiteral("Edit2")); }
QPushButton *startButton() { return driver::control<QPushButton>(keyed::kStartForm, QStringLiteral("Button1")); }
QString labelText(const QString &name) { return driver::control<QLabel>(keyed::kStartForm, name)->text(); }

void signIn(const QString &name, const QString &className)
{
    driver::typeInto(nameField(), name);
    driver::typeInto(classField(), className);
}

// Part one with the first partOneRight questions keyed, part two at the key.
void takeAttempt(int variant, int partOneRight)
{
    driver::chooseVariant(variant);
    driver::pressButton(keyed::kStartForm);
    QVERIFY(driver::form(keyed::partOneForm(variant))->isVisible());
    const logic::PartOneAnswers answers = keyed::partOne(variant, partOneRight);
    for (int q = 0; q < partOneRight; ++q)
        driver::chooseOption(variant, q + 1, answers.chosen[std::size_t(q)] + 1);
    driver::pressButton(keyed::partOneForm(variant));
    for (int row = 0; row < 4; ++row)
        driver::chooseCapital(variant, row + 1, keyed::capital(variant, row));
    for (int item = 0; item < 11; ++item)
        driver::typeInto(driver::answerField(variant, item), keyed::writtenForm(variant, item, 0));
    driver::pressButton(keyed::partTwoForm(variant));
}

} // namespace

class TestJournalWindows : public QObject {
    Q_OBJECT

private slots:
    void init() { driver::quietPlatformNotes(); }
    void journalOffAsksNothing();
    void fieldsNeededBeforeContinue_data();
    void fieldsNeededBeforeContinue();
    void fieldsHoldSixtyCharacters();
    void tabOrder_data();
    void tabOrder();
    void finishedAttemptLeavesItsRecord();
    void abandonedAttemptLeavesItsRecord();
    void fixedVariant();
    void noticeForTheTeacher();
    void reviewReadsTheFieldsByRows();
    void unsavedRecordAsksBeforeClosing();
};

void TestJournalWindows::journalOffAsksNothing()
{
    std::unique_ptr<ExamWindows> windows;
    driver::startWindows(windows);
    for (const char *name : {"Edit1", "Edit2", "Label2", "Label3", "Label6", "Label7"})
        QVERIFY2(!driver::control(keyed::kStartForm, QString::fromLatin1(name)), name);
    QVERIFY(startButton()->isEnabled());
    driver::chooseVariant(1);
    driver::pressButton(keyed::kStartForm);
    QVERIFY(driver::form(keyed::partOneForm(1))->isVisible());
}

void TestJournalWindows::fieldsNeededBeforeContinue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("missing"); // the field asked for; none: the attempt starts
    QTest::addColumn<QString>("message");
    QTest::addRow("both") << "Иванова Анна" << "9Б" << "" << "";
    QTest::addRow("no_name") << "" << "9Б" << "Edit1" << "Впишите фамилию и имя.";
    QTest::addRow("no_class") << "Иванова Анна" << "" << "Edit2" << "Впишите класс.";
    QTest::addRow("neither") << "" << "" << "Edit1" << "Впишите фамилию и имя.";
    QTest::addRow("spaces_for_name") << "   " << "9Б" << "Edit1" << "Впишите фамилию и имя.";
    QTest::addRow("spaces_for_class") << "Иванова Анна" << "  " << "Edit2" << "Впишите класс.";
}

// "Продолжить" is a Tab stop all along; pressed (by Enter, as a student who
// cannot see the fields does) with a field empty, it says what is missing on
// the window and in the field's description, which a screen reader reads
// as the focus arrives there, and the focus goes to that field.
void TestJournalWindows::fieldsNeededBeforeContinue()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, missing);
    QFETCH(QString, message);
    Lesson lesson;
    QWidget *start = driver::form(keyed::kStartForm);
    signIn(name, className);
    driver::chooseVariant(2);
    QVERIFY(QTest::qWaitForWindowActive(start));
    QVERIFY(startButton()->isEnabled() && startButton()->focusPolicy() & Qt::TabFocus);
    startButton()->setFocus();
    QTRY_VERIFY(startButton()->hasFocus());
    driver::windowKeyEvent(startButton(), true, Qt::Key_Return);
    if (missing.isEmpty()) {
        QCOMPARE(driver::visibleForms(), QList<int>{keyed::partOneForm(2)});
        return;
    }
    QCOMPARE(driver::visibleForms(), QList<int>{keyed::kStartForm});
    auto *asked = driver::control<QLineEdit>(keyed::kStartForm, missing);
    QCOMPARE(start->focusWidget(), asked);
    QCOMPARE(labelText(QStringLiteral("Label10")), message);
    QVERIFY(driver::control(keyed::kStartForm, QStringLiteral("Label10"))->isVisible());
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(asked);
    QCOMPARE(field->text(QAccessible::Name) + QLatin1Char(' ') + field->text(QAccessible::Description),
             asked == nameField() ? "Фамилия, имя " + message : "Класс " + message);

    // Written in, the field is asked for no more.
    driver::typeInto(asked, QStringLiteral("Иванова Анна"));
    QVERIFY(!driver::control(keyed::kStartForm, QStringLiteral("Label10"))->isVisible());
    QVERIFY(field->text(QAccessible::Description).isEmpty());
}

void TestJournalWindows::fieldsHoldSixtyCharacters()
{
    Lesson lesson;
    signIn(QString(70, QChar(0x416)), QStringLiteral("  11 «А» класс, группа 2, профиль социально-экономический ____"));
    QCOMPARE(nameField()->text().size(), 60);
    QCOMPARE(classField()->text().size(), 60);
    QCOMPARE(static_cast<TForm1 *>(driver::form(keyed::kStartForm))->studentClass().size(), 58); // trimmed
}

// Tab goes name, class, the variants (one stop, at the one chosen), «Продолжить», after an
// attempt its result, and round again; Shift+Tab the other way. The fields are filled, so that
// the button takes the focus whatever it does while one is empty.
void TestJournalWindows::tabOrder_data()
{
    QTest::addColumn<int>("chosen"); // the variant chosen first; 0: none
    QTest::addColumn<bool>("afterAttempt"); // in the chosen variant, the result shown
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("stops"); // from the first, where the focus is put
    const QString name = QStringLiteral("Edit1"), className = QStringLiteral("Edit2");
    const QString button = QStringLiteral("Button1");
    const QString result = QStringLiteral("Label5");
    const auto variant = [](int v) { return QStringLiteral("RadioButton%1").arg(v); };
    QTest::addRow("forward") << 0 << false << false << QStringList{name, className, variant(1), button, name};
    // With none chosen the variants are met at the end Tab comes from.
    QTest::addRow("backward") << 0 << false << true << QStringList{button, variant(3), className, name, button};
    QTest::addRow("forward_at_variant_2")
        << 2 << false << false << QStringList{name, className, variant(2), button, name};
    QTest::addRow("backward_at_variant_3")
        << 3 << false << true << QStringList{button, variant(3), className, name, button};
    QTest::addRow("forward_after_an_attempt")
        << 2 << true << false << QStringList{name, className, variant(2), button, result, name};
    QTest::addRow("backward_after_an_attempt")
        << 2 << true << true << QStringList{name, result, button, variant(2), className, name};
}

void TestJournalWindows::tabOrder()
{
    QFETCH(int, chosen);
    QFETCH(bool, afterAttempt);
    QFETCH(bool, backwards);
    QFETCH(QStringList, stops);
    Lesson lesson;
    if (afterAttempt) {
        signIn(QStringLiteral("Петров Иван"), QStringLiteral("10А"));
        takeAttempt(chosen, 12);
        QVERIFY(driver::control(keyed::kStartForm, QStringLiteral("Label5"))->isVisible());
        nameField()->clear();
        classField()->clear();
    }
    signIn(QStringLiteral("Иванова Анна"), QStringLiteral("9Б"));
    if (chosen)
        driver::chooseVariant(chosen);
    QWidget *start = driver::form(keyed::kStartForm);
    start->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(start));
    driver::control(keyed::kStartForm, stops.first())->setFocus(Qt::OtherFocusReason);
    QStringList visited{QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()};
    for (int i = 1; i < stops.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        visited << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    QCOMPARE(visited, stops);
}

void TestJournalWindows::finishedAttemptLeavesItsRecord()
{
    Lesson lesson;
    signIn(QStringLiteral("  Петров Иван "), QStringLiteral(" 10А"));
    takeAttempt(3, 12);
    QCOMPARE(driver::visibleForms(), QList<int>{keyed::kStartForm});
    QCOMPARE(driver::resultLine(), QStringLiteral("Ваша оценка 4 (38 баллов)"));
    QCOMPARE(labelText(QStringLiteral("Label6")), QStringLiteral("Петров Иван, 10А:"));
    QVERIFY(driver::control(keyed::kStartForm, QStringLiteral("Label5"))->accessibleName().startsWith(
        QStringLiteral("Петров Иван, 10А: Ваша оценка 4")));
    // Empty for the next student, who cannot start in the first one's name.
    QVERIFY(nameField()->text().isEmpty() && classField()->text().isEmpty());
    driver::pressButton(keyed::kStartForm);
    QCOMPARE(driver::visibleForms(), QList<int>{keyed::kStartForm});
    QCOMPARE(labelText(QStringLiteral("Label10")), QStringLiteral("Впишите фамилию и имя."));

    QTRY_COMPARE_WITH_TIMEOUT(lesson.records().size(), 1, 5000);
    const JournalRecord record = lesson.records().first();
    QCOMPARE(record.name, QStringLiteral("Петров Иван"));
    QCOMPARE(record.className, QStringLiteral("10А"));
    QCOMPARE(record.variant, 3);
    QCOMPARE(record.ending, JournalRecord::Ending::Finished);
    QCOMPARE(record.partOnePoints, std::optional<int>(12));
    QCOMPARE(record.partTwoPoints, std::optional<int>(26));
    QCOMPARE(record.total, std::optional<int>(38));
    QCOMPARE(record.grade, std::optional<int>(4));
    QCOMPARE(record.partOne.size(), 15);
    QVERIFY(record.partOne[11].right && !record.partOne[12].right && !record.partOne[12].position);
    QCOMPARE(record.partTwo[4].text, keyed::writtenForm(3, 0, 0));
    QVERIFY(record.partTwo[14].right);
    QVERIFY(record.started <= record.ended);
    QTRY_VERIFY_WITH_TIMEOUT(JournalSpool(lesson.spool).pending().isEmpty(), 5000);
}

void TestJournalWindows::abandonedAttemptLeavesItsRecord()
{
    Lesson lesson;
    signIn(QStringLiteral("Сидорова Мария"), QStringLiteral("9В"));
    takeAttempt(1, 15);
    signIn(QStringLiteral("Кузнецов Олег"), QStringLiteral("9В"));
    driver::chooseVariant(1);
    driver::pressButton(keyed::kStartForm);
    driver::pressButton(keyed::partOneForm(1));
    const driver::CloseQuestion question = driver::closeAndAnswer(driver::form(keyed::partTwoForm(1)), QStringLiteral("Да"));
    QVERIFY(question.asked && question.answered);
    // The question says what happens: the attempt is recorded, not lost.
    QCOMPARE(question.text, QStringLiteral("Прервать тестирование? Работа будет записана в журнал класса как "
                                           "прерванная, без оценки."));
    QCOMPARE(driver::visibleForms(), QList<int>{keyed::kStartForm});
    // An abandoned attempt shows no result, and names no one.
    QCOMPARE(driver::resultLine().trimmed(), QString());
    QCOMPARE(labelText(QStringLiteral("Label6")), QString());

    QTRY_COMPARE_WITH_TIMEOUT(lesson.records().size(), 2, 5000);
    const QList<JournalRecord> records = lesson.records();
    const auto abandoned = std::find_if(records.begin(), records.end(), [](const JournalRecord &r) {
        return r.name == QStringLiteral("Кузнецов Олег");
    });
    QVERIFY(abandoned != records.end());
    QCOMPARE(abandoned->ending, JournalRecord::Ending::Abandoned);
    QCOMPARE(abandoned->partOnePoints, std::optional<int>(0));
    QVERIFY(abandoned->partTwo.isEmpty() && !abandoned->total && !abandoned->grade);
}

void TestJournalWindows::fixedVariant()
{
    Lesson lesson(2);
    for (int v = 1; v <= 3; ++v) {
        auto *button = driver::control<QRadioButton>(keyed::kStartForm, QStringLiteral("RadioButton%1").arg(v));
        QCOMPARE(button->isChecked(), v == 2);
        QCOMPARE(button->isEnabled(), v == 2);
    }
    signIn(QStringLiteral("Орлова Вера"), QStringLiteral("9А"));
    driver::chooseVariant(1); // disabled: nothing changes
    driver::pressButton(keyed::kStartForm);
    QCOMPARE(driver::visibleForms(), QList<int>{keyed::partOneForm(2)});
}

// The notice is the teacher's: on the screen, never read to the students.
void TestJournalWindows::noticeForTheTeacher()
{
    Lesson lesson(std::nullopt, false, QStringLiteral("Журнал класса: ошибка в файле настроек"));
    QVERIFY(labelText(QStringLiteral("Label7")).startsWith(QStringLiteral("Журнал класса: ошибка")));
    signIn(QStringLiteral("Белов Петр"), QStringLiteral("9А"));
    takeAttempt(2, 15);
    const QString waiting = QStringLiteral("Журнал: 1 запись ждет отправки в ") + QDir::toNativeSeparators(lesson.folder);
    QTRY_VERIFY_WITH_TIMEOUT(labelText(QStringLiteral("Label7")).endsWith(waiting), 5000);
    QVERIFY(labelText(QStringLiteral("Label7")).startsWith(QStringLiteral("Журнал класса: ошибка")));

    // What a screen reader reads as the window comes back: the labels, the
    // result among them, with the student's name once; the teacher's notice
    // only as the window's status bar, on the screen and in review.
    QStringList labels;
    QString statusBar;
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(driver::form(keyed::kStartForm));
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        if (child->state().invisible)
            continue;
        if (child->role() == QAccessible::StaticText)
            labels << child->text(QAccessible::Name);
        if (child->role() == QAccessible::StatusBar)
            statusBar = child->text(QAccessible::Name);
    }
    QCOMPARE(labels.join(QLatin1Char('|')).count(QStringLiteral("Белов Петр")), 1);
    QVERIFY2(!labels.join(QLatin1Char('|')).contains(QStringLiteral("Журнал")), qPrintable(labels.join('|')));
    QCOMPARE(statusBar, labelText(QStringLiteral("Label7")));

    QVERIFY(QDir().mkpath(lesson.folder)); // the share is back
    QTRY_VERIFY_WITH_TIMEOUT(!labelText(QStringLiteral("Label7")).contains(QStringLiteral("ждет")), 5000);
    QCOMPARE(lesson.records().size(), 1);
}

// Neither the local disk nor the folder holds the record: the window says so
// first, and closing it asks; "Не закрывать" keeps it open.
void TestJournalWindows::unsavedRecordAsksBeforeClosing()
{
    Lesson lesson(std::nullopt, false, QString(), true);
    signIn(QStringLiteral("Белов Петр"), QStringLiteral("9А"));
    takeAttempt(2, 15);
    QVERIFY(labelText(QStringLiteral("Label7")).startsWith(QStringLiteral("ВНИМАНИЕ, учитель: работа Белов Петр, 9А")));
    QWidget *start = driver::form(keyed::kStartForm);
    QString asked;
    QTimer::singleShot(0, [&asked] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        asked = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->text();
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Не закрывать"))
                button->click();
        }
    });
    start->close();
    QVERIFY(asked.startsWith(QStringLiteral("Работа Белов Петр, 9А (начата в ")));
    QVERIFY(asked.endsWith(QStringLiteral("Если закрыть программу, она пропадет. Закрыть программу?")));
    QVERIFY(start->isVisible());

    QVERIFY(QDir().mkpath(lesson.folder)); // the share is back: the record goes there from memory
    QTRY_VERIFY_WITH_TIMEOUT(!labelText(QStringLiteral("Label7")).contains(QStringLiteral("НЕ СОХРАНЕНА")), 5000);
    QCOMPARE(lesson.records().size(), 1);
    QVERIFY(lesson.classJournal->unsaved().isEmpty());
}

// A screen reader's review reads the start window by lines across it: each
// field of the journal is read on one line with its caption, beside the
// variant of its row, and what "Продолжить" found missing on the next; the
// two fields never on one line, and neither split from its caption.
void TestJournalWindows::reviewReadsTheFieldsByRows()
{
    Lesson lesson;
    QWidget *start = driver::form(keyed::kStartForm);
    signIn(QStringLiteral("Белов Петр"), QString());
    startButton()->click();
    QVERIFY(driver::control(keyed::kStartForm, QStringLiteral("Label10"))->isVisible());
    const QStringList lines = reviewLines(start);
    const auto lineWith = [&lines](const QString &text) {
        const QStringList found = lines.filter(text);
        return found.size() == 1 ? found.first() : QStringLiteral("(%1 lines)").arg(found.size());
    };
    const QString all = lines.join(QLatin1Char('\n'));
    QVERIFY2(lineWith(QStringLiteral("Белов Петр")) == QStringLiteral("Фамилия, имя | Белов Петр | Вариант №1"),
             qPrintable(all));
    QVERIFY2(lineWith(QStringLiteral("Вариант №2")) == QStringLiteral("Класс | Класс | Вариант №2"), qPrintable(all));
    QVERIFY2(lineWith(QStringLiteral("Вариант №3")) == QStringLiteral("Впишите класс. | Вариант №3"), qPrintable(all));
}

QTEST_MAIN(TestJournalWindows)
#include "tst_journalwindows.moc"
