#include "AdminLog.h"
#include "JournalSettings.h"
#include "OwnPlugins.h"
#include "Platform.h"
#include "SummaryWindow.h"

#include <QApplication>
#include <QFile>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

// The program's one argument, the folder: read here, since Qt is given none of
// the command line. On Windows from the wide command line, so that a name in
// any script (Cyrillic among them) arrives whole.
QString folderArgument(int argc, char *argv[])
{
#if defined(Q_OS_WIN)
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    const QString folder = wide && count > 1 ? QString::fromWCharArray(wide[1]) : QString();
    LocalFree(wide);
    return folder;
#else
    return argc > 1 ? QFile::decodeName(argv[1]) : QString();
#endif
}

} // namespace

// «Журнал класса»: opens the folder named on the command line, or the one of
// this computer's journal settings, or none until the teacher picks one.
int main(int argc, char *argv[])
{
    platform::prepareApplication(); // scaled with the system's setting, as the test is
    // The teacher's key opens records here: no plugin from a folder the environment names
    // (set by anyone who shares the account) may run beside it, nor from one that Qt's own
    // options name (-platformpluginpath DIR): Qt is given the program's name only.
    platform::useOwnPluginsOnly();
    char fallbackName[] = "geography-journal";
    char *qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    QApplication application(qtArgc, qtArgv);
    SummaryWindow window;
    const journal::JournalSettings settings = journal::readJournalSettings(journal::journalSettingsPath());
    if (!settings.problem.isEmpty())
        journal::reportToAdmin(journal::AdminEvent::Settings, settings.problem);
    const QString argument = folderArgument(argc, argv);
    const QString folder = argument.isEmpty() ? settings.folder : argument;
    window.fitToScreen();
    window.show();
    if (!folder.isEmpty())
        window.openFolderInBackground(folder);
    return application.exec();
}
