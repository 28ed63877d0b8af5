// The same start as the program's, without its plugin rule: proves that the
// marker plugin is found and run where nothing stops it.
#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return application.exec();
}
