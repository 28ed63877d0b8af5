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
#include "SummaryWindow.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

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
    window->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
}

// A class of 24 with a fixed seed: some items most get wrong, two retakes.
void writeClass(const QString &folder)
{
    QRandomGenerator random(20261221);
    const QStringList names = {
        "Алексеев Артём", "Белова Ирина", "Васильев Глеб", "Григорьева Анна", "Дмитриев Олег", "Егорова Вера",
        "Жуков Павел", "Зайцева Мария", "Иванов Иван", "Козлова Дарья", "Лебедев Егор", "Морозова Ольга",
        "Новиков Илья", "Орлова Софья", "Павлов Максим", "Романова Ева", "Сидоров Пётр", "Тихонова Алина",
        "Уткин Семён", "Фёдорова Юлия", "Харитонов Лев", "Цветкова Нина", "Чернов Роман", "Шестакова Ксения"};
    const QDateTime lesson(QDate(2026, 12, 21), QTime(9, 0), Qt::OffsetFromUTC, 3 * 3600);
    int n = 0;
    for (const QString &name : names + QStringList{"Иванов Иван", "Уткин Семён"}) {
        journal::JournalRecord r;
        r.programVersion = QStringLiteral("1.0.0");
        r.id = journal::newRecordId();
        r.started = lesson.addSecs(60 * n + (n >= 24 ? 3600 : 0));
        r.ended = r.started.addSecs(35 * 60);
        r.computer = QStringLiteral("LAB-%1").arg(n % 12 + 1, 2, 10, QLatin1Char('0'));
        r.name = name;
        r.className = n % 2 ? QStringLiteral("9Б") : QStringLiteral("9А");
        r.variant = n % 3 + 1;
        int one = 0, two = 0;
        for (int i = 0; i < 15; ++i) {
            const bool right = random.bounded(100) < (i == 6 || i == 11 ? 30 : 85);
            r.partOne.append({int(random.bounded(4)) + 1, right});
            one += right;
        }
        for (int i = 0; i < 15; ++i) {
            const bool right = random.bounded(100) < (i == 8 ? 25 : 80);
            r.partTwo.append({QStringLiteral("…"), right});
            two += right ? (i < 4 ? 1 : 2) : 0;
        }
        r.partOnePoints = one;
        r.partTwoPoints = two;
        r.total = one + two;
        r.grade = one + two >= 39 ? 5 : one + two >= 34 ? 4 : one + two >= 29 ? 3 : 2;
        QByteArray bytes = journal::recordBytes(r);
        if (name == QStringLiteral("Жуков Павел")) // a grade changed by hand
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
    foreign.write("PK\x03\x04 not a record");
    foreign.close();
    SummaryWindow summary;
    summary.resize(1200, 820);
    summary.show();
    summary.openFolder(folder);
    shoot(&summary, QDir(out).filePath(QStringLiteral("journal-summary.png")));
    summary.exportCsv(QDir(out).filePath(QStringLiteral("journal.csv")));
    summary.savePdf(QDir(out).filePath(QStringLiteral("journal.pdf")));
    return 0;
}
