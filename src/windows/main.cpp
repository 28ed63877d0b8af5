#include "AccessibilityBus.h"
#include "AdminLog.h"
#include "ExamWindows.h"
#include "Journal.h"
#include "JournalSettings.h"
#include "JournalSpool.h"
#include "Look.h"
#include "OwnPlugins.h"
#include "Platform.h"
#include "Unit1.h"

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr const char *kNoDisplay =
    "geography-test: no display found; start the test from a desktop session.\n";

// Without a display Qt would stop with a long message of its own.
bool haveDisplay()
{
#if defined(__linux__)
    const auto set = [](const char *name) {
        const char *value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

// While the application object opens the display, Qt's messages are held
// back: a display that is named but cannot be opened ends in a fatal message
// and an abort, which become the program's own line and exit code 1. When the
// display opens, the held messages go out as they would have.
struct HeldMessage {
    QtMsgType type;
    QByteArray category, file, function;
    int line;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> heldMessages;

void holdWhileOpening(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        journal::reportToAdmin(journal::AdminEvent::StartUp, QStringLiteral("no display: ") + text);
        std::fputs(kNoDisplay, stderr);
        std::_Exit(1);
    }
    heldMessages.push_back(
        {type, context.category, context.file, context.function, context.line, text});
}

std::unique_ptr<QApplication> openApplication(int &argc, char *argv[])
{
    previousHandler = qInstallMessageHandler(holdWhileOpening);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &held : heldMessages) {
        const QMessageLogContext context(held.file.constData(), held.line,
                                         held.function.constData(), held.category.constData());
        if (previousHandler)
            previousHandler(held.type, context, held.text);
    }
    heldMessages.clear();
    return application;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!haveDisplay()) {
        journal::reportToAdmin(journal::AdminEvent::StartUp, QStringLiteral("no display"));
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    accessibility::wantAccessibilityAlways();
    // The program takes no arguments, and Qt is given none of the command
    // line: its own options (-stylesheet, -style, -reverse, -platform and the
    // like) would let a student change what the windows show, a grade among
    // it. For the same reason the program keeps its own style.
    char fallbackName[] = "geography-test";
    char *qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    qunsetenv("QT_STYLE_OVERRIDE");
    platform::prepareApplication();
    platform::useOwnPluginsOnly();
    const std::unique_ptr<QApplication> application = openApplication(qtArgc, qtArgv);
    TForm1::startReadingBanner();
    look::startReadingWindowIcon();
    accessibility::joinAccessibilityBus();
    look::applyDefaultFont(*application);
    look::ignoreStyleSheets(*application);
    // The class journal and the exam conditions only where the teacher's settings file asks for them.
    const QString settingsPath = journal::journalSettingsPath();
    const journal::JournalSettings settings = journal::readJournalSettings(settingsPath);
    if (!settings.problem.isEmpty())
        journal::reportToAdmin(journal::AdminEvent::Settings, settings.problem);
    std::unique_ptr<journal::Journal> classJournal;
    if (settings.journalOn())
        classJournal = std::make_unique<journal::Journal>(
            settings, journal::spoolPlaces(settings, journal::JournalSpool::defaultDir(), journal::JournalSpool::sharedDir()));
    ExamWindows windows(ExamWindows::Pages::WhenChosen);
    windows.useJournal(classJournal.get());
    const journal::TestSettings testSettings = journal::readTestSettings(settingsPath, settings.journalOn());
    if (!testSettings.problem.isEmpty())
        journal::reportToAdmin(journal::AdminEvent::Settings, testSettings.problem);
    windows.useTestSettings(testSettings);
    windows.inputGuard().setGuardTime(InputGuard::studentGuardTime());
    // Qt's own texts are first needed by a field's context menu or a page's
    // question, never by the start window's first paint, which comes sooner without them.
    QObject::connect(&windows, &ExamWindows::startWindowPainted, application.get(),
                     [&application] { look::loadQtTranslations(*application); });
    windows.start();
    return application->exec();
}
