#include "Placement.h"

#include "Platform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace placement {

namespace {

// The start of a span of `length` that lies in [low, low + room) when it can, moved least.
int fitSpan(int start, int length, int low, int room)
{
    if (length >= room)
        return low;
    return std::clamp(start, low, low + room - length);
}

} // namespace

QRect fitFrame(const QRect &wanted, const QRect &available, Larger larger)
{
    QSize size = wanted.size();
    if (larger == Larger::Shrink)
        size = size.boundedTo(available.size());
    const int left = fitSpan(wanted.left(), size.width(), available.left(), available.width());
    const int top = fitSpan(wanted.top(), size.height(), available.top(), available.height());
    return QRect(QPoint(left, top), size);
}

QMargins frameMargins(const QWidget *window)
{
    return platform::frameMargins(window);
}

QSize place(QWidget *window, QPoint position, QSize size, Size given, Larger larger)
{
    const QMargins frame = frameMargins(window);
    const QSize outer = given == Size::Outer ? size : size.grownBy(frame);

    const QScreen *screen = QGuiApplication::screenAt(position);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect fitted = screen ? fitFrame(QRect(position, outer), screen->availableGeometry(), larger)
                                : QRect(position, outer);
    const QSize client = fitted.size().shrunkBy(frame);
    window->setFixedSize(client);
    platform::moveFrameTo(window, fitted.topLeft(), frame);
    return client;
}

} // namespace placement
