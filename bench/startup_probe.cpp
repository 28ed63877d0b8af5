// The program's own start-up, as main.cpp does it, that prints "painted" once
// the start window has been shown and painted, and then quits.

#include "AccessibilityBus.h"
#include "FirstPaint.h"
#include "Look.h"
#include "ExamWindows.h"
#include "Unit1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    accessibility::wantAccessibilityAlways();
    QApplication application(argc, argv);
    accessibility::joinAccessibilityBus();
    look::applyDefaultFont(application);
    ExamWindows windows(ExamWindows::Pages::WhenChosen);
    reportFirstPaintAndQuit(windows.startWindow());
    windows.start();
    return application.exec();
}
