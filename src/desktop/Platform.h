#pragma once

#include <QMargins>
#include <QPoint>

#include <cstddef>
#include <cstdint>

class QWidget;

// What the test's windows need of the window system beyond what Qt does for them: the one place
// that holds code for one platform (Windows; and Qt 5 on X11, before the application starts).
// Elsewhere each of these does what Qt does.
namespace platform {

// Called before the application object exists. On Windows the windows scale with the system's
// scale setting (125 %, 150 %, 200 %), by the exact factor, as Qt 6 does everywhere; Qt 5 would
// otherwise draw them at 100 % with the style's indicators grown alone. Qt 5 on X11 would load
// Mesa's OpenGL (some 46 MB of it) for a GL integration that the windows never use, as they paint
// with QPainter alone: it is turned off unless the environment names one.
// Where the system's scale would make the start window (placement::kFixedWindowClient and its
// frame) larger than the screen's free area (1024 × 768 at 125 or 150 %, 1366 × 768 at 150 %), the
// program takes the largest of Windows' own scale steps at which it fits, never below 100 %: every
// control stays on the screen, at the designed layout, as large as the screen allows.
void prepareApplication();

// On Linux prepareApplication() also asks the kernel for turns on the core of this length, for
// the threads of the program from then on (Platform.cpp): longer than most of a switch's work
// between two of its waits for the X server, shorter than the kernel's own (3 ms on 8 cores or
// more). Under 16 busy loops 0.5, 1 and 2 ms did alike: the switches' 99th percentile 9 to 11 ms
// instead of 15.
inline constexpr std::uint64_t kShortTurnNs = 1'000'000;

#ifdef Q_OS_LINUX
// The kernel's sched_attr (linux/sched/types.h), to its first version's size, for the
// sched_getattr and sched_setattr calls, which the C library does not wrap.
struct SchedulingAttributes {
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime;
    std::uint64_t deadline;
    std::uint64_t period;
};
#endif

// Gives a top-level window, before it shows, a taskbar button and an Alt+Tab entry
// (WS_EX_APPWINDOW), whatever its frame: Windows gives an unowned tool window neither.
void showInTaskbar(QWidget *window);

// The frame the system draws around a top-level window, as far as it is known: none before the
// window exists. On Windows it is measured from the window itself: the window rectangle less the
// resize borders that Windows 10 and 11 leave invisible (DWM's extended frame bounds), so it holds
// wherever the borders are drawn in full. Elsewhere it is Qt's frame.
QMargins frameMargins(const QWidget *window);

// Puts a top-level window with the frame `frame` (from frameMargins) so that its frame's top-left
// corner is at `topLeft`.
void moveFrameTo(QWidget *window, QPoint topLeft, const QMargins &frame);

// Gives the memory pages that lie wholly within the `size` bytes at `begin` back to the system,
// where they belong to shared memory (on X11, a window's backing store): they read as zeros
// afterwards and are taken again as they are written. The mapping stays. Private memory is left
// alone. Does nothing on other systems. Returns whether the pages were given back (shared memory).
bool releaseSharedPages(const void *begin, std::size_t size);

// Takes (faults in, writable) the memory pages that lie wholly within the `size` bytes at `begin`,
// all in one call, so that drawing there next finds them ready. Their contents do not change.
// Does nothing on other systems (or before Linux 5.14).
void takePages(const void *begin, std::size_t size);

// Has a thread of its own take (fault in, writable) the memory pages that lie wholly within the
// `size` bytes at `begin`, so that the thread that draws there next finds them ready. Their
// contents do not change; a range unmapped meanwhile is left alone. Does nothing on other systems
// (or before Linux 5.14).
void takePagesSoon(const void *begin, std::size_t size);

} // namespace platform
