#pragma once

class QPushButton;
class QWidget;

// What the windows add for screen readers.
namespace accessibility {

// Installs the program's own accessible objects: the windows' roles (the
// start window a dialog, the pages frames) and the pages' scroll areas. Call
// before the first window exists; later calls do nothing.
void install();

// Enter and Return press the button while it has the focus, as Space does.
void pressOnEnter(QPushButton *button);

// Qt 5.15 as Debian builds it joins the accessibility bus only when it is
// the first program to ask for it. Call right after the application object
// is made and before any window; elsewhere it does nothing.
void joinAccessibilityBus();

} // namespace accessibility
