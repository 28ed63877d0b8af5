#include "Platform.h"

#include "Placement.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <thread>
#include <utility>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#include <dwmapi.h>

#include <algorithm>
#include <cmath>
#endif

namespace platform {

#if defined(Q_OS_WIN) && QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
namespace {

// The frame Windows draws around a window, at 100 %, with room to spare: 8 pixels a side
// (Windows 10's invisible borders included) and a title bar of up to 31.
constexpr QSize kFrameAllowance(16, 40);

// The factor that brings the system's scale down to the largest of Windows' own steps (100, 125,
// 150 … %) at which the start window fits the primary screen's free area; 1 where it fits as it
// is. Windows' steps, not the exact fit: the windows' texts are checked at those scales, and at
// a scale in between (110 %) a font rounded one pixel wider would no longer fit. The process is
// made DPI-aware first, as Qt would make it (per monitor where Windows has that, 8.1 and later), so
// that Windows gives the real pixels and DPI rather than scaled ones.
qreal scaleThatFits()
{
    using SetAwareness = HRESULT(WINAPI *)(int);
    const HMODULE shcore = LoadLibraryW(L"shcore.dll");
    const auto setAwareness =
        shcore ? reinterpret_cast<SetAwareness>(GetProcAddress(shcore, "SetProcessDpiAwareness")) : nullptr;
    if (!setAwareness || FAILED(setAwareness(2))) // PROCESS_PER_MONITOR_DPI_AWARE
        SetProcessDPIAware();
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    RECT area;
    if (dpi <= 96 || !SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        return 1;
    const qreal scale = dpi / 96.0;
    const QSize needed = placement::kFixedWindowClient + kFrameAllowance;
    const qreal largest = std::min((area.right - area.left) / qreal(needed.width()),
                                   (area.bottom - area.top) / qreal(needed.height()));
    if (largest >= scale)
        return 1;
    return std::max(1.0, std::floor(largest * 4) / 4) / scale;
}

} // namespace
#endif

#ifdef Q_OS_LINUX
namespace {

// The windows need the core briefly and often, each time the X server answers.
// Where a busy program shares the core, the kernel (its EEVDF scheduler, from
// Linux 6.12) lets a program that asks for short turns run as soon as it wakes,
// rather than after the other's turn of some milliseconds; its share of the
// core stays the same, and the priority (nice) is kept. Older kernels ignore it.
void askForShortTurns()
{
    SchedulingAttributes attributes{};
    if (syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0 || attributes.policy != SCHED_OTHER)
        return;
    attributes.size = sizeof attributes;
    attributes.flags = 0;
    attributes.runtime = kShortTurnNs;
    syscall(SYS_sched_setattr, 0, &attributes, 0);
}

} // namespace
#endif

void prepareApplication()
{
#ifdef Q_OS_LINUX
    askForShortTurns(); // before Qt starts its threads, which take it on
#endif
#if defined(Q_OS_LINUX) && QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
#endif
#if defined(Q_OS_WIN) && QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // The scale setting is the windows platform's; another one asked for (the tests' offscreen
    // platform, which reports 100 DPI) keeps Qt 5's unscaled windows.
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    if (!asked.isEmpty() && !asked.startsWith("windows"))
        return;
    const qreal fit = scaleThatFits();
    if (fit < 1 && !qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", QByteArray::number(fit, 'f', 4));
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
}

#ifdef Q_OS_WIN

namespace {

// A window's handle where it is one of Windows' own: on Qt's windows platform, not on another one
// (the tests' offscreen platform) whose window ids are no HWNDs.
HWND windowOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    if (!handle || QGuiApplication::platformName() != QLatin1String("windows"))
        return nullptr;
    return reinterpret_cast<HWND>(handle->winId());
}

// Native pixels as the window's device-independent ones, rounded up: a frame taken a fraction too
// wide keeps the window on the screen, one taken too narrow would not.
int toLogical(LONG pixels, qreal ratio)
{
    return int(std::ceil(pixels / ratio - 0.01));
}

} // namespace

void showInTaskbar(QWidget *window)
{
    window->winId(); // the native window, made now if it is not yet
    const HWND hwnd = windowOf(window);
    if (!hwnd)
        return;
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (!(style & WS_EX_APPWINDOW))
        SetWindowLongPtrW(hwnd, GWL_EXSTYLE, style | WS_EX_APPWINDOW);
}

QMargins frameMargins(const QWidget *window)
{
    const HWND hwnd = windowOf(window);
    if (!hwnd) {
        const QWindow *handle = window->windowHandle();
        return handle ? handle->frameMargins() : QMargins();
    }
    RECT outer;
    RECT client;
    POINT origin = {0, 0};
    if (!GetWindowRect(hwnd, &outer) || !GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, &origin))
        return QMargins();
    RECT drawn = outer;
    if (FAILED(DwmGetWindowAttribute(hwnd, DWMWA_EXTENDED_FRAME_BOUNDS, &drawn, sizeof drawn))
        || drawn.right <= drawn.left || drawn.bottom <= drawn.top) {
        drawn = outer;
    }
    const qreal ratio = window->windowHandle()->devicePixelRatio();
    return QMargins(toLogical(origin.x - drawn.left, ratio), toLogical(origin.y - drawn.top, ratio),
                    toLogical(drawn.right - (origin.x + client.right), ratio),
                    toLogical(drawn.bottom - (origin.y + client.bottom), ratio));
}

// Qt would put the frame by its own reckoning of Windows 10's invisible borders; the inside is
// put where the measured frame says.
void moveFrameTo(QWidget *window, QPoint topLeft, const QMargins &frame)
{
    window->setGeometry(QRect(topLeft + QPoint(frame.left(), frame.top()), window->size()));
}

#else

void showInTaskbar(QWidget *)
{
}

QMargins frameMargins(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// By its inside, with the frame counted by the caller: QWidget::move would put
// the frame by the one Qt knows, which on X11 is none before the window
// manager has framed the window, after its first show.
void moveFrameTo(QWidget *window, QPoint topLeft, const QMargins &frame)
{
    window->setGeometry(QRect(topLeft + QPoint(frame.left(), frame.top()), window->size()));
}

#endif

#ifdef Q_OS_LINUX

namespace {

// The whole pages within the `size` bytes at `begin`: their start and length, the length 0 for none.
std::pair<void *, std::size_t> wholePages(const void *begin, std::size_t size)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto from = (std::uintptr_t(begin) + page - 1) / page * page;
    const auto to = (std::uintptr_t(begin) + size) / page * page;
    return {reinterpret_cast<void *>(from), to > from ? to - from : 0};
}

} // namespace

#endif

bool releaseSharedPages(const void *begin, std::size_t size)
{
#ifdef Q_OS_LINUX
    // MADV_REMOVE frees a shared mapping's pages, and fails (EINVAL) on private memory.
    const auto [from, length] = wholePages(begin, size);
    return length > 0 && madvise(from, length, MADV_REMOVE) == 0;
#else
    Q_UNUSED(begin);
    Q_UNUSED(size);
    return false;
#endif
}

void takePages(const void *begin, std::size_t size)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    const auto [from, length] = wholePages(begin, size);
    if (length > 0)
        madvise(from, length, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(begin);
    Q_UNUSED(size);
#endif
}

void takePagesSoon(const void *begin, std::size_t size)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    // Fails (ENOMEM) on a range no longer mapped, and changes no byte of one that is.
    const auto [from, length] = wholePages(begin, size);
    if (length > 0)
        std::thread([from = from, length = length] { madvise(from, length, MADV_POPULATE_WRITE); }).detach();
#else
    Q_UNUSED(begin);
    Q_UNUSED(size);
#endif
}

} // namespace platform
