#include "Look.h"
#include "ExamWindows.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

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

} // namespace

int main(int argc, char *argv[])
{
    if (!haveDisplay()) {
        std::fputs("geography-test: no display found; start the test from a desktop session.\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);
    look::setUpApplication(application);
    ExamWindows windows(ExamWindows::Pages::AfterFirstPaint);
    windows.keyGuard().setGuardTime(KeyGuard::studentGuardTime());
    windows.start();
    return application.exec();
}
