// Pictures of the class journal for the README: the start window with the
// journal on (a student's name, a named result, records waiting), and
// «Журнал класса» on a made-up class, whose table it also writes as CSV.
//   geo-journal-screenshots FOLDER
#include "DurableFile.h"
#include "ExamWindows.h"
#include "Journal.h"
#include "JournalRecord.h"
#include "Look.h"
#include "PartOnePage.h"
#include "PartTwoPage.h"
#include "AnswerSheet.h"
#include "AttemptWindow.h"
#include "ItemBank.h"
#include "Scoring.h"
#include "SummaryWindow.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {

// The widget is rendered by grab(), so neither the screen nor other windows matter. The 50 ms let
// pending layout and paint events run first.
void shoot(QWidget *window, const QString &path)
{
    QTest::qWait(50);
    if (!window->grab().save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

void press(QWidget *window)
{
    // Needs a child button with this name. Slots connected directly have run when click() returns,
    // so presses can follow one another without waiting.
    window->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
}

// A class of 24 with a fixed seed: some items most get wrong, two retakes, one
// attempt left in part two. The answers are chosen and typed, then marked by
// the program's own marking.
void writeClass(const QString &folder)
{
    // Every answer is drawn from this one generator in the order of the code. Adding, removing or
    // moving a draw shifts all later ones, and the pictures with them.
    QRandomGenerator random(20261221);
    const QStringList names = {
        "Алексеев Артём", "Белова Ирина", "Васильев Глеб", "Григорьева Анна", "Дмитриев Олег", "Егорова Вера",
        "Жуков Павел", "Зайцева Мария", "Иванов Иван", "Козлова Дарья", "Лебедев Егор", "Морозова Ольга",
        "Новиков Илья", "Орлова Софья", "Павлов Максим", "Романова Ева", "Сидоров Пётр", "Тихонова Алина",
        "Уткин Семён", "Фёдорова Юлия", "Харитонов Лев", "Цветкова Нина", "Чернов Роман", "Шестакова Ксения"};
    // Wrong answers a class types, item by item of the written part (the same for every variant).
    const QStringList wrong = {"Англия", "Территория", "не знаю", "Анклав", "Швеция", "Дания", "Норвегия"};
    const QDateTime lesson(QDate(2026, 12, 21), QTime(9, 0), Qt::OffsetFromUTC, 3 * 3600);
    int n = 0;
    // The two names added at the end repeat earlier ones: they are the retakes, records 24 and 25.
    for (const QString &name : names + QStringList{"Иванов Иван", "Уткин Семён"}) {
        journal::JournalRecord r;
        r.programVersion = QStringLiteral("1.0.0");
        r.id = journal::newRecordId();
        // Students start a minute apart, from 9:00 to 9:23. The retakes get an hour more, so
        // record 24 starts at 10:24, after that student's first attempt ended at 9:43.
        r.started = lesson.addSecs(60 * n + (n >= 24 ? 3600 : 0));
        r.ended = r.started.addSecs(35 * 60);
        r.computer = QStringLiteral("LAB-%1").arg(n % 12 + 1, 2, 10, QLatin1Char('0'));
        r.name = name;
        r.className = n % 2 ? QStringLiteral("9Б") : QStringLiteral("9А");
        r.variant = n % 3 + 1;
        const bool abandoned = name == QStringLiteral("Козлова Дарья");
        r.ending = abandoned ? journal::JournalRecord::Ending::Abandoned : journal::JournalRecord::Ending::Finished;
        const content::VariantContent &variant = content::ItemBank::variant(r.variant);
        // From 60 to 94: the student's chance in percent of knowing an ordinary item.
        const int strength = 60 + int(random.bounded(35));
        int one = 0, two = 0;
        for (int i = 0; i < 15; ++i) {
            // Items 7 and 12 are the hard ones, known by 30 in 100 whatever the student's
            // strength.
            const bool knows = int(random.bounded(100)) < (i == 6 || i == 11 ? 30 : strength);
            // A student who doesn't know picks one of the four positions blindly and may hit the
            // key. So right is worked out from the position, not from knows: with strength 60 and
            // a key from 0 to 3, about 70 in 100 answers are right.
            const int position = knows ? variant.questions[std::size_t(i)].keyIndex : int(random.bounded(4));
            const bool right = position == variant.questions[std::size_t(i)].keyIndex;
            // Positions count from 0 in the item bank and from 1 in the record.
            r.partOne.append({position + 1, right});
            one += right ? 1 : 0;
        }
        r.partOnePoints = one;
        const answersheet::Variant &sheet = answersheet::variant(r.variant);
        const auto written = content::writtenItems(variant);
        // For the abandoned attempt the loop never runs: its partTwo stays empty and no random
        // numbers are used up.
        for (int i = 0; i < 15 && !abandoned; ++i) {
            const bool knows = int(random.bounded(100)) < (i == 8 ? 25 : strength);
            QString text;
            bool right = false;
            if (i < 4) {
                // A wrong capital is the next item's, wrapping round from the fourth to the first,
                // so it looks like a mix-up within the same list.
                text = knows ? QString::fromUtf8(sheet.capitals[std::size_t(i)]) : QString::fromUtf8(sheet.capitals[std::size_t((i + 1) % 4)]);
                right = logic::AcceptsCapital(variant.capitalMatches[std::size_t(i)], text.toStdString());
            } else {
                // Items 0 to 3 are capitals, so the written ones start at i = 4 and have index 0
                // to 10 in both the sheet and the marking list. The two must be in the same order.
                const auto &accepted = sheet.written[std::size_t(i - 4)];
                text = knows ? QString::fromUtf8(accepted[random.bounded(int(accepted.size()))])
                             : wrong[int(random.bounded(int(wrong.size())))];
                // About a quarter of the wrong answers are typed carelessly, "Англия" as "англия "
                // with a space at the end, so one mistake occurs in two spellings.
                if (!knows && random.bounded(4) == 0)
                    text = text.toLower() + QLatin1Char(' ');
                // Wrong answers are marked as well, since the one shared list could hold a word
                // that fits some item.
                right = logic::AcceptsWritten(*written[std::size_t(i - 4)], text.toStdString());
            }
            r.partTwo.append({text, right});
            // A capital gives 1 point and a written item 2, so part two gives at most 4 + 22 = 26,
            // and the whole test 41.
            two += right ? (i < 4 ? 1 : 2) : 0;
        }
        // An abandoned attempt gets no grade at all, which is why r.grade is tested before it is
        // read below.
        if (!abandoned) {
            r.partTwoPoints = two;
            r.total = one + two;
            r.grade = logic::GradeFor(one + two);
        }
        QByteArray bytes = journal::recordBytes(r);
        // The change is made in the finished bytes, so only the grade differs and the points still
        // tell the old one. The search text must match the output of recordBytes() to the space;
        // otherwise nothing is replaced.
        if (name == QStringLiteral("Жуков Павел") && r.grade) // a grade changed by hand
            bytes.replace(QByteArray("\"grade\": ") + QByteArray::number(*r.grade), "\"grade\": 5");
        journal::writeDurably(folder, journal::recordFileName(r), bytes, nullptr);
        ++n;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    look::setUpApplication(application);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir root;

    {
        journal::JournalSettings settings;
        settings.state = journal::JournalSettings::State::On;
        settings.folder = QStringLiteral("\\\\server\\geo");
        journal::Journal classJournal(settings, root.filePath(QStringLiteral("spool")));
        ExamWindows windows;
        windows.useJournal(&classJournal);
        windows.start();
        TForm1 *start = windows.startWindow();
        start->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("Петров Иван"));
        start->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("10А"));
        start->findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->click();
        // The first student goes through both parts without answering, just to have a named
        // result. The next student's name is typed afterwards, so the picture shows both.
        press(start);
        press(windows.partOne(2));
        press(windows.partTwo(2));
        QTest::qWait(500); // the courier's pass: the share is not there
        start->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("Сидорова Мария"));
        start->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("10А"));
        shoot(start, QDir(out).filePath(QStringLiteral("journal-start.png")));
    }

    const QString folder = root.filePath(QStringLiteral("journal"));
    QDir().mkpath(folder);
    writeClass(folder);
    QFile foreign(QDir(folder).filePath(QStringLiteral("заметки.docx")));
    foreign.open(QIODevice::WriteOnly);
    // Starts with the signature of a ZIP container, as a real .docx does. It is put in before
    // openFolder(), so the summary meets a file that is no record.
    foreign.write("PK\x03\x04 not a record");
    foreign.close();
    SummaryWindow summary;
    // Set before openFolder(), so that the cache lands in the temporary folder and goes with it.
    summary.setCacheDirectory(root.filePath(QStringLiteral("cache")));
    summary.fitToScreen(); // the pictures are taken on a screen of a lab, 1024 × 768
    summary.show();
    summary.openFolder(folder);
    shoot(&summary, QDir(out).filePath(QStringLiteral("journal-summary.png")));
    summary.exportCsv(QDir(out).filePath(QStringLiteral("journal.csv")));
    summary.savePdf(QDir(out).filePath(QStringLiteral("journal.pdf")));

    // The answers of the class to variant 1, the term 2.5 opened.
    auto *tabs = summary.findChild<QTabWidget *>(QStringLiteral("SummaryTabs"));
    tabs->setCurrentIndex(1);
    auto *tree = summary.findChild<QTreeWidget *>(QStringLiteral("ItemTree"));
    // Rows count from 0 through both parts: 15 items of part one, then part two, so row 19 is 2.5
    // and row 23 is 2.9, the item made hard in writeClass(). The tree needs at least 24 rows.
    for (int item : {0, 19, 23})
        tree->topLevelItem(item)->setExpanded(true);
    // Scrolled only after the rows are opened, because opening row 0 pushes the later ones down.
    tree->scrollToItem(tree->topLevelItem(19), QAbstractItemView::PositionAtTop);
    shoot(&summary, QDir(out).filePath(QStringLiteral("journal-analysis.png")));

    // One student's attempt, and its page.
    QTimer::singleShot(0, [&] {
        auto *attempt = qobject_cast<AttemptWindow *>(QApplication::activeModalWidget());
        if (!attempt)
            return;
        // Row 19 again, the same item 2.5 as in the analysis.
        attempt->items()->setCurrentCell(19, 0);
        shoot(attempt, QDir(out).filePath(QStringLiteral("journal-attempt.png")));
        attempt->savePdf(QDir(out).filePath(QStringLiteral("journal-attempt.pdf")));
        // Ends the modal loop; without it openAttempt() would go on waiting for a user.
        attempt->accept();
    });
    summary.openAttempt(3);
    return 0;
}
