// Shows each of the seven windows of the test in turn, as the student meets
// them, and writes a picture of each into the folder given as argument: the
// pages scrolled to the top and to the bottom. With --whole-screen as second
// argument each picture is of the whole screen, frames and all, as the
// window system shows it (on Windows, or under Wine's virtual desktop), and
// each part two once more with the focus Tabbed into its first written field.

#include "Look.h"
#include "PartOnePage.h"
#include "PartTwoPage.h"
#include "Platform.h"
#include "ExamWindows.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cstdio>

namespace {

QString g_folder;
bool g_wholeScreen = false;

void shoot(QWidget *window, const QString &name)
{
    QTest::qWait(g_wholeScreen ? 800 : 50); // a real window system paints in its own time
    const QString path = QDir(g_folder).filePath(name + ".png");
    const QPixmap picture = g_wholeScreen ? window->screen()->grabWindow(0) : window->grab();
    if (!picture.save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

void shootPage(ExamPage *page, const QString &name)
{
    shoot(page, name + "-top");
    QScrollBar *bar = page->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    shoot(page, name + "-bottom");
    bar->setValue(0);
}

void press(QWidget *window)
{
    window->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
}

} // namespace

int main(int argc, char *argv[])
{
    platform::prepareApplication(); // scaled as the program is
    QApplication application(argc, argv);
    look::setUpApplication(application);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    g_wholeScreen = argc > 2 && QLatin1String(argv[2]) == QLatin1String("--whole-screen");
    QDir().mkpath(g_folder);

    ExamWindows windows;
    windows.start();
    TForm1 *start = windows.startWindow();
    shoot(start, "Form1");

    for (int variant = 1; variant <= 3; ++variant) {
        start->findChild<QRadioButton *>(QStringLiteral("RadioButton%1").arg(variant))->click();
        press(start);
        shootPage(windows.partOne(variant), QStringLiteral("Form%1").arg(2 * variant));
        press(windows.partOne(variant));
        shootPage(windows.partTwo(variant), QStringLiteral("Form%1").arg(2 * variant + 1));
        if (g_wholeScreen) {
            // Tab from the last capital box into the first written field, as a student goes on.
            QWidget *last = windows.partTwo(variant)->findChild<QWidget *>(QStringLiteral("ComboBox4"));
            last->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            shoot(windows.partTwo(variant), QStringLiteral("Form%1-first-field").arg(2 * variant + 1));
        }
        press(windows.partTwo(variant));
    }
    shoot(start, "Form1-result");
    return 0;
}
