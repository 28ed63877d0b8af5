// Linked into a copy of the program (its own main.cpp): once the start window
// is up, checks that nothing from the command line or the
// environment changed what the windows show, and ends the program with
// exit code 0 or 1. The check starts from the application's constructor.
//   GEO_FAKE_SHEET      a style sheet that a platform theme sets once the windows are up

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

QWidget *topLevel(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

QString styleName()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 1, 0)
    return QApplication::style()->name().toLower();
#else
    return QApplication::style()->objectName().toLower();
#endif
}

int failures = 0;

void expect(bool holds, const QString &what)
{
    std::fprintf(stderr, "%s %s\n", holds ? "PASS" : "FAIL", qPrintable(what));
    if (!holds)
        ++failures;
}

void checkWindows(const char *when)
{
    QWidget *start = topLevel(QStringLiteral("Form1"));
    const QString at = QString::fromLatin1(when);
    expect(start && start->isVisible(), at + ": the start window shows");
    if (!start)
        return;
    for (const char *name : {"Label5", "Label4"}) {
        auto *label = start->findChild<QLabel *>(QLatin1String(name));
        expect(label && label->text().isEmpty(), at + ": " + name + " is empty: " + (label ? label->text() : "missing"));
    }
    expect(qApp->styleSheet().isEmpty(), at + ": no application style sheet");
    expect(QGuiApplication::layoutDirection() == Qt::LeftToRight && start->layoutDirection() == Qt::LeftToRight,
           at + ": left to right");
    // The program's own style: Qt's default for the platform.
    const QString style = QGuiApplication::platformName() == QLatin1String("windows") ? QStringLiteral("windowsvista")
                                                                                       : QStringLiteral("fusion");
    expect(styleName() == style, at + ": style " + styleName() + ", expected " + style);
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    expect(QGuiApplication::platformName() == platform,
           at + ": platform " + QGuiApplication::platformName() + ", expected " + platform);
}

bool qtTextsInRussian()
{
    return QCoreApplication::translate("QLineEdit", "&Copy") != QLatin1String("&Copy");
}

// Once the start window is up and Qt's own texts are in (they follow its first paint).
void whenUp()
{
    static int tries = 0;
    QWidget *start = topLevel(QStringLiteral("Form1"));
    if ((!start || !start->isVisible() || !qtTextsInRussian()) && ++tries < 100) {
        QTimer::singleShot(50, qApp, whenUp);
        return;
    }
    expect(qtTextsInRussian(), "Qt's own texts are in Russian");
    checkWindows("at start");
    QFile sheet(qEnvironmentVariable("GEO_FAKE_SHEET"));
    expect(sheet.open(QIODevice::ReadOnly), "the fake style sheet opens");
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    QTimer::singleShot(200, qApp, [] {
        checkWindows("after a theme's style sheet");
        QCoreApplication::exit(failures == 0 ? 0 : 1);
    });
}

void startChecking()
{
    QTimer::singleShot(0, qApp, whenUp);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startChecking)
