#pragma once

// Called before the application object exists: Qt loads its plugins (the
// window system's, the input methods', the platform themes') only from the
// installed Qt's own plugin folder, never from a folder the environment
// names. QT_PLUGIN_PATH, QT_QPA_PLATFORM_PLUGIN_PATH, QT_QPA_GENERIC_PLUGINS
// and the like can be set by any student for the next one (~/.profile, a
// .desktop file in the shared home); with them, any code would run inside
// the test. QT_IM_MODULE and QT_QPA_PLATFORMTHEME still choose among the
// installed plugins: the system's keyboard layouts, input methods and
// on-screen keyboards keep working, and the screen reader's bridge is Qt's own.
//
// On Windows the installed folder is the program's own (platforms\ and
// styles\ beside it); a program run where no such folder is (the build's
// tests under Wine) keeps Qt's way.
namespace platform {

void useOwnPluginsOnly();

} // namespace platform
