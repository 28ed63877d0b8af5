// The program as it runs in a lab, built to read the test build's own
// settings file, with a student of its own: it takes one attempt through the
// real windows (offscreen) and reports on stdout. For the process tests.
//
//   journal_attempt finish VARIANT NAME   one attempt; waits until the journal has tried to deliver
//   journal_attempt stay VARIANT NAME     one attempt; prints "RESULT SHOWN" and waits to be killed
//   journal_attempt abandon VARIANT NAME  one attempt left on part two
//   journal_attempt start                 starts, lets the journal deliver what waits, ends
//   Each of those prints WAITING (the journal's count) and SPOOL (own or shared) at its end.
//   journal_attempt keypair               prints a new key pair: "PUBLIC <base64>", "SECRET <base64>"
//   journal_attempt read FILE             prints the record file's verdict, NAME and ENDING
//   journal_attempt readall FOLDER        the same for every file of FOLDER, one FILE line each
//   With GEO_TEST_TEACHER_KEY=<public>:<secret> it reads sealed records with that key.
//   journal_attempt killat POINT VARIANT NAME
//                                         one attempt as far as POINT (partone: seven answers;
//                                         between: part one handed in; parttwo: two capitals and
//                                         three fields more), then, once the spool holds it so,
//                                         prints "AT POINT" and waits to be killed
#include "ExamWindows.h"
#include "Journal.h"
#include "JournalSettings.h"
#include "JournalRecord.h"
#include "JournalSpool.h"
#include "SealedRecord.h"
#include "KeyedAnswers.h"
#include "PartOnePage.h"
#include "PartTwoPage.h"
#include "Unit1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

template<typename T>
T *child(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found) {
        std::fprintf(stderr, "no %s\n", qPrintable(name));
        std::exit(3);
    }
    return found;
}

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Every question at its key, the capitals and the first form of every written item.
// The record of the attempt under way in the spool, once it holds what the test gave.
bool spoolHolds(int partOneChosen, int partTwoGiven)
{
    QStringList open;
    for (const QString &dir : {journal::JournalSpool::defaultDir(), journal::JournalSpool::sharedDir()}) {
        const QDir spool(dir);
        for (const QString &name : spool.entryList({QStringLiteral("*.geojournal.open")}, QDir::Files))
            open << spool.filePath(name);
    }
    for (const QString &path : open) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const journal::ReadRecord read = journal::readRecord(file.readAll());
        if (read.verdict != journal::ReadRecord::Verdict::Valid)
            continue;
        int chosen = 0;
        for (const journal::JournalRecord::Choice &choice : read.record.partOne)
            chosen += choice.position.has_value();
        int given = 0;
        for (const journal::JournalRecord::Text &text : read.record.partTwo)
            given += !text.text.isEmpty();
        if (chosen == partOneChosen && given == partTwoGiven
            && (partTwoGiven > 0 || partOneChosen < 15 || read.record.partOnePoints == 15))
            return true;
    }
    return false;
}

void stopAt(const QString &point, int partOneChosen, int partTwoGiven)
{
    QTimer *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [=] {
        if (spoolHolds(partOneChosen, partTwoGiven)) {
            say(QStringLiteral("AT ") + point);
            poll->stop();
        }
    });
    poll->start(20);
}

// As far as point: answers as the student gives them, each told to the journal.
void takeAttemptUpTo(ExamWindows &windows, int variant, const QString &name, const QString &point)
{
    TForm1 *start = windows.startWindow();
    child<QLineEdit>(start, QStringLiteral("Edit1"))->setText(name);
    child<QLineEdit>(start, QStringLiteral("Edit2"))->setText(QStringLiteral("9А"));
    child<QRadioButton>(start, QStringLiteral("RadioButton%1").arg(variant))->setChecked(true);
    child<QPushButton>(start, QStringLiteral("Button1"))->click();
    PartOnePage *one = windows.partOne(variant);
    const logic::PartOneAnswers keyedOne = keyed::partOne(variant);
    const int chosen = point == QLatin1String("partone") ? 7 : 15;
    for (int q = 0; q < chosen; ++q) {
        auto *group = child<QWidget>(one, QStringLiteral("RadioGroup%1").arg(q + 1));
        group->findChildren<QRadioButton *>().at(keyedOne.chosen[std::size_t(q)])->setChecked(true);
    }
    if (point == QLatin1String("partone"))
        return stopAt(point, 7, 0);
    child<QPushButton>(one, QStringLiteral("Button1"))->click();
    if (point == QLatin1String("between"))
        return stopAt(point, 15, 0);
    PartTwoPage *two = windows.partTwo(variant);
    for (int row = 0; row < 2; ++row) {
        auto *box = child<QComboBox>(two, QStringLiteral("ComboBox%1").arg(row + 1));
        box->setCurrentText(keyed::capital(variant, row));
        emit box->activated(box->currentIndex());
    }
    for (int item = 0; item < 3; ++item) {
        QLineEdit *field = child<QLineEdit>(two, keyed::editName(item));
        field->setText(keyed::writtenForm(variant, item, 0));
        emit field->editingFinished();
    }
    stopAt(point, 15, 5);
}

void takeAttempt(ExamWindows &windows, int variant, const QString &name, bool abandon)
{
    TForm1 *start = windows.startWindow();
    if (QLineEdit *field = start->findChild<QLineEdit *>(QStringLiteral("Edit1"))) {
        field->setText(name);
        child<QLineEdit>(start, QStringLiteral("Edit2"))->setText(QStringLiteral("9А"));
    }
    child<QRadioButton>(start, QStringLiteral("RadioButton%1").arg(variant))->setChecked(true);
    child<QPushButton>(start, QStringLiteral("Button1"))->click();

    PartOnePage *one = windows.partOne(variant);
    const logic::PartOneAnswers keyedOne = keyed::partOne(variant);
    for (int q = 0; q < 15; ++q) {
        auto *group = child<QWidget>(one, QStringLiteral("RadioGroup%1").arg(q + 1));
        group->findChildren<QRadioButton *>().at(keyedOne.chosen[std::size_t(q)])->setChecked(true);
    }
    child<QPushButton>(one, QStringLiteral("Button1"))->click();
    PartTwoPage *two = windows.partTwo(variant);
    if (abandon) {
        QMetaObject::invokeMethod(two, [two] { two->close(); }, Qt::QueuedConnection);
        QTimer::singleShot(100, [] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                for (QPushButton *button : box->findChildren<QPushButton *>()) {
                    if (button->text() == QStringLiteral("Да"))
                        button->click();
                }
            }
        });
        return;
    }
    for (int row = 0; row < 4; ++row)
        child<QComboBox>(two, QStringLiteral("ComboBox%1").arg(row + 1))->setCurrentText(keyed::capital(variant, row));
    for (int item = 0; item < 11; ++item)
        child<QLineEdit>(two, keyed::editName(item))->setText(keyed::writtenForm(variant, item, 0));
    child<QPushButton>(two, QStringLiteral("Button1"))->click();
    say(QStringLiteral("RESULT SHOWN ") + child<QLabel>(start, QStringLiteral("Label5"))->text());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    const QString mode = args.value(0);
    const QStringList teacherKey = qEnvironmentVariable("GEO_TEST_TEACHER_KEY").split(QLatin1Char(':'));
    if (teacherKey.size() == 2)
        journal::setReadingKey(journal::KeyPair{journal::keyFromText(teacherKey[0]), journal::keyFromText(teacherKey[1])});
    if (mode == QLatin1String("keypair")) {
        const journal::KeyPair key = journal::newKeyPair();
        say(QStringLiteral("PUBLIC ") + journal::keyText(key.publicKey));
        say(QStringLiteral("SECRET ") + journal::keyText(key.secretKey));
        return 0;
    }
    if (mode == QLatin1String("readall")) {
        // Every file of a folder: "FILE <name>|<verdict>|<record's name>|<ending>", hidden ones too.
        const QDir folder(args.value(1));
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            QFile file(folder.filePath(name));
            const bool opened = file.open(QIODevice::ReadOnly);
            const journal::ReadRecord read = journal::readRecord(opened ? file.readAll() : QByteArray());
            say(QStringLiteral("FILE %1|%2|%3|%4")
                    .arg(name)
                    .arg(int(read.verdict))
                    .arg(read.record.name)
                    .arg(int(read.record.ending)));
        }
        return 0;
    }
    if (mode == QLatin1String("read")) {
        QFile file(args.value(1));
        if (!file.open(QIODevice::ReadOnly))
            return 5;
        const journal::ReadRecord read = journal::readRecord(file.readAll());
        say(QStringLiteral("VERDICT %1").arg(int(read.verdict)));
        say(QStringLiteral("PROBLEM ") + read.problem);
        say(QStringLiteral("NAME ") + read.record.name);
        say(QStringLiteral("ENDING %1").arg(int(read.record.ending)));
        return 0;
    }

    const QString settingsPath = journal::journalSettingsPath();
    const journal::JournalSettings settings = journal::readJournalSettings(settingsPath);
    std::unique_ptr<journal::Journal> classJournal;
    if (settings.journalOn())
        classJournal = std::make_unique<journal::Journal>(
            settings, journal::spoolPlaces(settings, journal::JournalSpool::defaultDir(), journal::JournalSpool::sharedDir()),
            200);
    ExamWindows windows;
    windows.useJournal(classJournal.get());
    windows.useTestSettings(journal::readTestSettings(settingsPath, settings.journalOn()));
    windows.start();

    // Ends once the attempt is over and its record delivered (or, without a
    // usable folder or after three seconds, waiting in the spool).
    const bool startOnly = mode == QLatin1String("start");
    // Whatever waits is counted by the journal's passes (other users' records in the computer's
    // spool by a pass only): settled after one at least.
    int passes = 0;
    if (classJournal)
        QObject::connect(classJournal.get(), &journal::Journal::waitingChanged, [&passes] { ++passes; });
    if (mode == QLatin1String("killat")) {
        takeAttemptUpTo(windows, args.value(2).toInt(), args.value(3), args.value(1));
        QTimer::singleShot(20000, &application, [&] {
            say(QStringLiteral("TIMEOUT"));
            application.exit(4);
        });
        return application.exec();
    }
    if (!startOnly)
        takeAttempt(windows, args.value(1).toInt(), args.value(2), mode == QLatin1String("abandon"));
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (mode == QLatin1String("stay") || !windows.startWindow()->isVisible())
            return;
        // Without the journal, no spool may come into being: it is not looked for.
        const int waiting = classJournal ? classJournal->waiting() : 0;
        const bool settled = !classJournal || (passes > 0 && waiting == 0 && classJournal->unsaved().isEmpty())
            || clock.elapsed() > 3000
            || (settings.state != journal::JournalSettings::State::On && clock.elapsed() > 500);
        if (!settled || (startOnly && clock.elapsed() < 300))
            return;
        say(QStringLiteral("WAITING %1").arg(waiting));
        if (classJournal)
            say(QStringLiteral("SPOOL %1").arg(classJournal->sharedSpool() ? QStringLiteral("shared") : QStringLiteral("own")));
        if (classJournal)
            say(QStringLiteral("NOTICE ")
                + child<QLabel>(windows.startWindow(), QStringLiteral("Label7"))->text().replace('\n', '|'));
        application.exit(0); // not quit(): that would close the windows, which may ask first
    });
    poll.start(100);
    QTimer::singleShot(20000, &application, [&] {
        say(QStringLiteral("TIMEOUT"));
        application.exit(4);
    });
    return application.exec();
}
