#pragma once

// Keys and clicks as the window system hands them over: to the top-level
// window, which passes them to its focused or clicked widget. The input
// guard sees them only this way; QTest's widget functions send to the
// widget itself.

#include "WindowDriver.h"

#include <QWindow>

namespace driver {

inline QWindow *handleOf(QWidget *widget)
{
    return widget->window()->windowHandle();
}

// A key goes down (or up, or repeats) on the window's focused widget.
inline void windowKeyEvent(QWidget *window, bool press, Qt::Key key, bool repeat = false,
                           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ")
        : key == Qt::Key_Return              ? QStringLiteral("\r")
                                             : QString();
    QTest::simulateEvent(handleOf(window), press, key, modifiers, text, repeat);
}

inline void windowKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(handleOf(window), key, modifiers);
}

// A click at a point of the screen, on the given top-level window.
inline void windowClickAt(QWidget *window, QPoint global)
{
    QTest::mouseClick(handleOf(window), Qt::LeftButton, {}, window->window()->mapFromGlobal(global));
}

// Where click() clicks the widget, on the screen.
inline QPoint clickSpot(QWidget *widget)
{
    return widget->mapToGlobal(QPoint(kClickX, widget->height() / 2));
}

inline void windowClick(QWidget *widget)
{
    QVERIFY(widget);
    bringIntoView(widget);
    windowClickAt(widget->window(), clickSpot(widget));
}

} // namespace driver
