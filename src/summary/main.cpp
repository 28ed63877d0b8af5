#include "AdminLog.h"
#include "JournalSettings.h"
#include "OwnPlugins.h"
#include "Platform.h"
#include "SummaryWindow.h"

#include <QApplication>

// «Журнал класса»: opens the folder named on the command line, or the one of
// this computer's journal settings, or none until the teacher picks one.
int main(int argc, char *argv[])
{
    platform::prepareApplication(); // scaled with the system's setting, as the test is
    // The teacher's key opens records here: no plugin from a folder the environment names
    // (set by anyone who shares the account) may run beside it.
    platform::useOwnPluginsOnly();
    QApplication application(argc, argv);
    SummaryWindow window;
    const QStringList args = application.arguments();
    const journal::JournalSettings settings = journal::readJournalSettings(journal::journalSettingsPath());
    if (!settings.problem.isEmpty())
        journal::reportToAdmin(journal::AdminEvent::Settings, settings.problem);
    const QString folder = args.size() > 1 ? args.at(1) : settings.folder;
    window.fitToScreen();
    window.show();
    if (!folder.isEmpty())
        window.openFolderInBackground(folder);
    return application.exec();
}
