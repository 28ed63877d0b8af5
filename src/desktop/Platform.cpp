#include "Platform.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef Q_OS_WIN
#include <windows.h>
#include <dwmapi.h>

#include <cmath>
#endif

namespace platform {

void prepareApplication()
{
#if defined(Q_OS_WIN) && QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
}

#ifdef Q_OS_WIN

namespace {

HWND windowOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? reinterpret_cast<HWND>(handle->winId()) : nullptr;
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
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (!(style & WS_EX_APPWINDOW))
        SetWindowLongPtrW(hwnd, GWL_EXSTYLE, style | WS_EX_APPWINDOW);
}

QMargins frameMargins(const QWidget *window)
{
    const HWND hwnd = windowOf(window);
    if (!hwnd)
        return QMargins();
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

void moveFrameTo(QWidget *window, QPoint topLeft, const QMargins &)
{
    window->move(topLeft);
}

#endif

} // namespace platform
