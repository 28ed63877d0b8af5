#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include <windows.h>

#include <string>

namespace {

// Wine reads the system's DPI, as Windows does, from the user's LogPixels; on Windows a new value
// holds only from the next sign-in, so the test runs under Wine alone.
bool setSystemDpi(DWORD dpi)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const bool set = RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&dpi),
                                    sizeof dpi) == ERROR_SUCCESS;
    RegCloseKey(key);
    return set;
}

// A Wine virtual desktop of its own for a program started on it, of the given size.
bool setDesktopSize(const QString &name, QSize size)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring value = QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdWString();
    const bool set = RegSetValueExW(key, name.toStdWString().c_str(), 0, REG_SZ,
                                    reinterpret_cast<const BYTE *>(value.c_str()),
                                    DWORD((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    RegCloseKey(key);
    return set;
}

bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

} // namespace

// The windows at each scale setting a lab's PCs may have (100, 125, 150 and 200 %), each on a
// screen that Windows offers it for, on Qt's windows platform: the text-fit check, the placement
// on the screen and the taskbar check, each in a program of its own started at that DPI (a
// program reads the DPI once, as it starts) on a Wine desktop of that screen's size.
class TestScaling : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowsAtTheSystemScale_data();
    void windowsAtTheSystemScale();
};

void TestScaling::initTestCase()
{
    if (!underWine())
        QSKIP("sets the system's DPI, which Windows takes only at the next sign-in: runs under Wine");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
}

void TestScaling::cleanupTestCase()
{
    if (underWine())
        setSystemDpi(96);
}

void TestScaling::windowsAtTheSystemScale_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("logical");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("functions");

    struct Check {
        const char *name;
        const char *program;
        QStringList functions;
    };
    const Check checks[] = {
        {"text fits", GEO_TST_WINDOWS, {"nothingIsCutOrOverlapping", "answerFieldsFollowTheirPrompts"}},
        {"placement", GEO_TST_SMALLSCREENS,
         {"windowsLieOnTheScreen", "everyControlCanBeReached", "theStartWindowIsOnTheScreen"}},
        {"taskbar and frames", GEO_TST_WINDOWSTYLES, {}},
    };
    // The lab's smallest monitor, at 100, 125 and 150 % (where the start window would not fit, the
    // program takes 100 %); a 1280 x 1024 one at 125 %; a 1366 x 768 laptop at 150 % (where it
    // takes 125 %); a Full HD one at 200 %.
    // The screen as the windows see it: the screen at the scale the program takes.
    const struct {
        int dpi;
        QSize screen;
        QSize logical;
    } settings[] = {{96, {1024, 768}, {1024, 768}},   {120, {1024, 768}, {1024, 768}},
                    {144, {1024, 768}, {1024, 768}},  {120, {1280, 1024}, {1024, 819}},
                    {144, {1366, 768}, {1093, 614}},  {192, {1920, 1080}, {960, 540}}};
    for (const auto &setting : settings) {
        for (const Check &check : checks) {
            QTest::addRow("%d dpi (%d %%), %dx%d, %s", setting.dpi, setting.dpi * 100 / 96,
                          setting.screen.width(), setting.screen.height(), check.name)
                << setting.dpi << setting.screen << setting.logical << QString::fromLatin1(check.program)
                << check.functions;
        }
    }
}

void TestScaling::windowsAtTheSystemScale()
{
    QFETCH(int, dpi);
    QFETCH(QSize, screen);
    QFETCH(QSize, logical);
    QFETCH(QString, program);
    QFETCH(QStringList, functions);
    QVERIFY(setSystemDpi(DWORD(dpi)));
    const QString desktopName = QStringLiteral("geo-%1x%2").arg(screen.width()).arg(screen.height());
    QVERIFY(setDesktopSize(desktopName, screen));
    std::wstring desktop = desktopName.toStdWString();

    QProcess child;
    child.setCreateProcessArgumentsModifier([&desktop](QProcess::CreateProcessArguments *arguments) {
        arguments->startupInfo->lpDesktop = desktop.data();
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("windows"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QDir::toNativeSeparators(program), functions);
    QVERIFY2(child.waitForFinished(300000), qPrintable(program + " did not end"));
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));

    // The windows were scaled: the placement test reports the screen as the windows see it.
    if (program == QLatin1String(GEO_TST_SMALLSCREENS)) {
        const QString seen = QStringLiteral("screen 0,0 %1x%2").arg(logical.width()).arg(logical.height());
        QVERIFY2(output.contains(seen), qPrintable(QStringLiteral("no \"%1\" in:\n").arg(seen) + output));
    }
}

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
