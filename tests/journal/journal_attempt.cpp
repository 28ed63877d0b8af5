// The program as it runs in a lab, built to read the test build's own
// settings file, with a student of its own: it takes one attempt through the
// real windows (offscreen) and reports on stdout. For the process tests.
//
//   journal_attempt finish VARIANT NAME   one attempt; waits until the journal has tried to deliver
//   journal_attempt stay VARIANT NAME     one attempt; prints "RESULT SHOWN" and waits to be killed
//   journal_attempt abandon VARIANT NAME  one attempt left on part two
//   journal_attempt start                 starts, lets the journal deliver what waits, ends
#include "ExamWindows.h"
#include "Journal.h"
#include "JournalSettings.h"
#include "JournalSpool.h"
#include "KeyedAnswers.h"
#include "PartOnePage.h"
#include "PartTwoPage.h"
#include "Unit1.h"

#include <QApplication>
#include <QComboBox>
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

    const QString settingsPath = journal::journalSettingsPath();
    const journal::JournalSettings settings = journal::readJournalSettings(settingsPath);
    std::unique_ptr<journal::Journal> classJournal;
    if (settings.journalOn())
        classJournal = std::make_unique<journal::Journal>(settings, journal::JournalSpool::defaultDir(), 200);
    ExamWindows windows;
    windows.useJournal(classJournal.get());
    windows.useTestSettings(journal::readTestSettings(settingsPath, settings.journalOn()));
    windows.start();

    // Ends once the attempt is over and its record delivered (or, without a
    // usable folder or after three seconds, waiting in the spool).
    const bool startOnly = mode == QLatin1String("start");
    if (!startOnly)
        takeAttempt(windows, args.value(1).toInt(), args.value(2), mode == QLatin1String("abandon"));
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (mode == QLatin1String("stay") || !windows.startWindow()->isVisible())
            return;
        // Without the journal, no spool may come into being: it is not looked for.
        const int waiting =
            classJournal ? int(journal::JournalSpool(journal::JournalSpool::defaultDir()).pending().size()) : 0;
        const bool settled = !classJournal || waiting == 0 || clock.elapsed() > 3000
            || (settings.state != journal::JournalSettings::State::On && clock.elapsed() > 500);
        if (!settled || (startOnly && clock.elapsed() < 300))
            return;
        say(QStringLiteral("WAITING %1").arg(waiting));
        if (classJournal)
            say(QStringLiteral("NOTICE ")
                + child<QLabel>(windows.startWindow(), QStringLiteral("Label7"))->text().replace('\n', '|'));
        application.quit();
    });
    poll.start(100);
    QTimer::singleShot(20000, &application, [&] {
        say(QStringLiteral("TIMEOUT"));
        application.exit(4);
    });
    return application.exec();
}
