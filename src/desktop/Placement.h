#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where the test's windows go on screens smaller than they were laid out for (lab monitors of
// 1024 × 768 or 1280 × 1024): a window keeps its own place and size wherever the screen's free
// area (the screen less the taskbar) holds it, and otherwise moves just far enough to lie in it.
namespace placement {

// The inside of the one window that keeps its size on any screen (the start window,
// Larger::KeepCorner). On Windows the program scales itself so that it fits (Platform.h).
constexpr QSize kFixedWindowClient(912, 441);

// How a window's size is given: with its frame (the test pages) or for its inside alone (the
// start window).
enum class Size { Outer, Client };

// What the window may do where it is larger than the free area.
enum class Larger {
    Shrink,      // a scrolled page: cut to the area's width or height, its page scrolls
    KeepCorner,  // fixed content: keeps its size, its top-left corner (title bar) on the area's
};

// The outer rectangle for a window wanted at `wanted` (frame included) on a free area `available`:
// `wanted` itself when the area holds it; else moved by the least distance that puts it inside,
// after a cut to the area's size where `larger` is Shrink.
QRect fitFrame(const QRect &wanted, const QRect &available, Larger larger);

// The frame the platform puts around a top-level window. On X11 a window's own is known only
// once a window manager has framed it, after it first shows; until then it is taken to be that of
// the last window that had one (none at all before any has), and the window is placed again when
// its own turns out different.
QMargins frameMargins(const QWidget *window);

// Gives a top-level window its fixed size and place for the screen it is about to appear on:
// `position` is the outer top-left corner, `size` is taken as `given` says. Called just before
// the window shows (its frame is known then wherever the platform knows it before mapping).
// Returns the client size set.
QSize place(QWidget *window, QPoint position, QSize size, Size given, Larger larger);

} // namespace placement
