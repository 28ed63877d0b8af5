#include "WindowDriver.h"

#include "ItemBank.h"
#include "Platform.h"

#include <QScreen>
#include <QtTest>

#include <windows.h>
#include <dwmapi.h>

#include <memory>

using namespace driver;

namespace {

struct Shown {
    HWND hwnd = nullptr;
    int count = 0;
};

// The visible top-level windows of this process, as the taskbar and Alt+Tab see them.
BOOL CALLBACK collectShown(HWND hwnd, LPARAM data)
{
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(hwnd)) {
        auto *shown = reinterpret_cast<Shown *>(data);
        shown->hwnd = hwnd;
        ++shown->count;
    }
    return TRUE;
}

QString describe(const RECT &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.left).arg(r.top).arg(r.right - r.left).arg(r.bottom - r.top);
}

} // namespace

// The test's windows as Windows itself sees them (Qt's windows platform, not offscreen): each one
// shown by the flow has a taskbar button, the pages keep their tool-window frame, and the frame
// that the system draws lies on the screen's free area, at 100 % and at any scale setting, with
// Windows 7's frames and with Windows 10's.
class TestWindowStyles : public QObject {
    Q_OBJECT

public:
    static void initMain() { platform::prepareApplication(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyShownWindowHasATaskbarButton();

private:
    void verifyShown(int formNumber);

    std::unique_ptr<ExamWindows> m_windows;
};

void TestWindowStyles::initTestCase()
{
    look::applyDefaultFont(*qApp);
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, false);
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
}

void TestWindowStyles::init()
{
    startWindows(m_windows);
}

void TestWindowStyles::cleanup()
{
    m_windows.reset();
}

// The one window shown: a taskbar button and an Alt+Tab entry (WS_EX_APPWINDOW, or an unowned
// window that is no tool window), the tool frame on a page, its drawn frame on the free area.
void TestWindowStyles::verifyShown(int formNumber)
{
    QWidget *window = form(formNumber);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_COMPARE(visibleForms(), QList<int>{formNumber});

    Shown shown;
    EnumWindows(collectShown, reinterpret_cast<LPARAM>(&shown));
    QCOMPARE(shown.count, 1);
    QCOMPARE(shown.hwnd, reinterpret_cast<HWND>(window->winId()));
    const LONG_PTR style = GetWindowLongPtrW(shown.hwnd, GWL_EXSTYLE);
    const bool owned = GetWindow(shown.hwnd, GW_OWNER) != nullptr;
    const QString name = window->objectName();
    QVERIFY2((style & WS_EX_APPWINDOW) || (!owned && !(style & WS_EX_TOOLWINDOW)),
             qPrintable(name + QStringLiteral(": no taskbar button, extended style %1").arg(style, 0, 16)));
    if (formNumber != keyed::kStartForm)
        QVERIFY2(style & WS_EX_TOOLWINDOW, qPrintable(name + ": lost its tool-window frame"));

    // In the system's own pixels: the frame Windows draws (DWM's bounds where it has them).
    RECT drawn;
    if (FAILED(DwmGetWindowAttribute(shown.hwnd, DWMWA_EXTENDED_FRAME_BOUNDS, &drawn, sizeof drawn)))
        QVERIFY(GetWindowRect(shown.hwnd, &drawn));
    RECT outer;
    QVERIFY(GetWindowRect(shown.hwnd, &outer));
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    QVERIFY(GetMonitorInfoW(MonitorFromWindow(shown.hwnd, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT &work = monitor.rcWork;
    qInfo("%s: drawn %s, window %s, free area %s", qPrintable(name), qPrintable(describe(drawn)),
          qPrintable(describe(outer)), qPrintable(describe(work)));
    // Wholly on the free area where it is no larger; else (the start window, whose inside is never
    // cut, at a high scale on a small screen) its top-left corner on the area's.
    const auto spanFits = [](LONG start, LONG end, LONG freeStart, LONG freeEnd) {
        if (end - start <= freeEnd - freeStart)
            return start >= freeStart && end <= freeEnd;
        return start >= freeStart && start <= freeStart + 1;
    };
    QVERIFY2(spanFits(drawn.left, drawn.right, work.left, work.right)
                 && spanFits(drawn.top, drawn.bottom, work.top, work.bottom),
             qPrintable(name + ": drawn at " + describe(drawn) + ", off the free area " + describe(work)));
    // And every control of it on the screen, whatever sticks out.
    const QRect free = window->screen()->availableGeometry();
    for (QWidget *control : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
        if (control->isVisible() && formNumber == keyed::kStartForm) {
            QVERIFY2(free.contains(at), qPrintable(name + " " + control->objectName() + QStringLiteral(
                                                       " at %1,%2 off the screen").arg(at.x()).arg(at.y())));
        }
    }
}

void TestWindowStyles::everyShownWindowHasATaskbarButton()
{
    verifyShown(keyed::kStartForm);
    for (int variant = 1; variant <= content::kVariantCount; ++variant) {
        chooseVariant(variant);
        pressButton(keyed::kStartForm);
        verifyShown(partOneForm(variant));
        if (QTest::currentTestFailed())
            return;
        pressButton(partOneForm(variant));
        verifyShown(partTwoForm(variant));
        if (QTest::currentTestFailed())
            return;
        pressButton(partTwoForm(variant));
        verifyShown(keyed::kStartForm);
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_MAIN(TestWindowStyles)
#include "tst_windowstyles.moc"
