#include "OwnPlugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace platform {

namespace {

QString installedPluginFolder()
{
#if defined(Q_OS_WIN)
    constexpr DWORD kLongest = MAX_PATH * 4;
    wchar_t path[kLongest];
    const DWORD length = GetModuleFileNameW(nullptr, path, kLongest);
    if (length == 0 || length >= kLongest)
        return QString();
    const QString folder = QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
    return QFileInfo::exists(QDir(folder).filePath(QStringLiteral("platforms/qwindows.dll"))) ? folder : QString();
#else
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::PluginsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::PluginsPath);
#endif
#endif
}

} // namespace

void useOwnPluginsOnly()
{
    const QString folder = installedPluginFolder();
    if (folder.isEmpty())
        return;
    for (const char *name : {"QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH", "QT_QPA_GENERIC_PLUGINS"})
        qunsetenv(name);
    // Set before the application object: then Qt neither adds the environment's folders nor the
    // program's own folder (which a student may be able to write to, where it was copied).
    QCoreApplication::setLibraryPaths({folder});
}

} // namespace platform
