// A minimal Qt window that also draws one line of text in the program's own
// font: the part of start-up that any window with text pays (the font
// database and the first font). Like the program, it leaves out Qt 5's
// OpenGL on X11. Prints "painted" once painted, and quits.

#include "FirstPaint.h"
#include "Look.h"
#include "Platform.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    platform::prepareApplication();
    QApplication application(argc, argv);
    look::applyDefaultFont(application);
    QLabel window(QStringLiteral("Для продолжения выберите вариант:"));
    reportFirstPaintAndQuit(&window);
    window.show();
    return application.exec();
}
