#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include <windows.h>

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

bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

} // namespace

// The windows at each scale setting a lab's PCs may have (100, 125, 150 and 200 %), on Qt's
// windows platform: the text-fit check, the placement on the screen and the taskbar check, each
// in a program of its own started at that DPI (a program reads the DPI once, as it starts).
class TestScaling : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowsAtTheSystemScale_data();
    void windowsAtTheSystemScale();

private:
    QSize m_desktop;
};

void TestScaling::initTestCase()
{
    if (!underWine())
        QSKIP("sets the system's DPI, which Windows takes only at the next sign-in: runs under Wine");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    m_desktop = QGuiApplication::primaryScreen()->geometry().size();
}

void TestScaling::cleanupTestCase()
{
    if (underWine())
        setSystemDpi(96);
}

void TestScaling::windowsAtTheSystemScale_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("functions");

    struct Check {
        const char *name;
        const char *program;
        QStringList functions;
    };
    const Check checks[] = {
        {"text fits", GEO_TST_WINDOWS, {"nothingIsCutOrOverlapping", "answerFieldsFollowTheirPrompts"}},
        {"placement", GEO_TST_SMALLSCREENS, {"windowsLieOnTheScreen", "everyControlCanBeReached"}},
        {"taskbar and frames", GEO_TST_WINDOWSTYLES, {}},
    };
    for (int dpi : {96, 120, 144, 192}) {
        for (const Check &check : checks) {
            QTest::addRow("%d dpi (%d %%), %s", dpi, dpi * 100 / 96, check.name)
                << dpi << QString::fromLatin1(check.program) << check.functions;
        }
    }
}

void TestScaling::windowsAtTheSystemScale()
{
    QFETCH(int, dpi);
    QFETCH(QString, program);
    QFETCH(QStringList, functions);
    QVERIFY(setSystemDpi(DWORD(dpi)));

    QProcess child;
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
        const QString screen = QStringLiteral("screen 0,0 %1x%2")
                                   .arg(qRound(m_desktop.width() * 96.0 / dpi))
                                   .arg(qRound(m_desktop.height() * 96.0 / dpi));
        QVERIFY2(output.contains(screen), qPrintable(QStringLiteral("no \"%1\" in:\n").arg(screen) + output));
    }
}

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
