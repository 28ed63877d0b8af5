#pragma once

class QAccessibleInterface;
class QString;

// Joining the accessibility bus (AT-SPI) on Linux, where Qt by itself joins
// it only in some of the ways a screen reader comes to be on. Elsewhere both
// calls do nothing.
namespace accessibility {

// Qt 6 (up to at least 6.4) reads whether accessibility is on once, when it
// first finds the accessibility bus, and never hears of it being switched on
// later (its bus code says so: "QtDbus doesn't support notifications for
// property changes yet"). A student who turns the screen reader on after the
// test was started would find the program missing. So the Qt 6 build tells
// Qt that accessibility is always wanted: it joins the bus whenever there is
// one, and sends events only to the clients that asked for them, so with no
// screen reader listening nothing goes out. Call before the application
// object is made.
void wantAccessibilityAlways();

// Qt 5.15 as Debian builds it joins the accessibility bus only when it is
// the first program to ask for it, and hears a screen reader switched on
// later only where the bus's launcher put the bus's address on the X root
// window. This joins the bus whenever there is one, as the Qt 6 build does.
// Call right after the application object is made and before any window.
void joinAccessibilityBus();

// Qt's AT-SPI bridge says only "showing" when a control shows, while a
// screen reader checks "showing" and "visible" alike. A screen reader that
// first met a control while its window was hidden (started, or started
// again, while the page was hidden) keeps it "not visible" for good, and its
// review keys find nothing on the page. Called with the control's object
// when Qt has told the screen reader of its showing, this says "visible" as
// well, as Qt's bridge would: the same connection, the same object path.
void sayVisible(QAccessibleInterface *shown);

// Tells a screen reader text politely, from the control source: once it has
// finished what it is saying, without moving the focus or interrupting. On
// Linux an AT-SPI announcement (what Qt 6.8 sends for its announcement event),
// on Qt's own bus connection; with Qt 6.8 or newer elsewhere, Qt's event.
void announcePolitely(QAccessibleInterface *source, const QString &text);

} // namespace accessibility
