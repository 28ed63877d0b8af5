// The least a Qt Widgets program does to show a window: one empty QWidget.
// Prints "painted" once it has been shown and painted, and then quits.

#include "FirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    reportFirstPaintAndQuit(&window);
    window.show();
    return application.exec();
}
