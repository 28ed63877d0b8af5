// A minimal Qt window that also draws one line of text in the program's own
// font: the part of start-up that any window with text pays (the font
// database and the first font). Prints "painted" once painted, and quits.

#include "FirstPaint.h"
#include "Look.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    look::applyDefaultFont(application);
    QLabel window(QStringLiteral("Для продолжения выберите вариант:"));
    reportFirstPaintAndQuit(&window);
    window.show();
    return application.exec();
}
