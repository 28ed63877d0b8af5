#pragma once

#include <QAccessible>

class QPushButton;
class QWidget;

// What the windows add for screen readers.
namespace accessibility {

// Installs the program's own accessible objects: the windows' roles (the
// start window a dialog, the pages frames) and the pages' scroll areas. Call
// before the first window exists; later calls do nothing.
void install();

// While it lives, the program tells screen readers nothing. The pages are
// built hidden, and every text set on them would be announced; a screen
// reader that looks at a control on such an announcement keeps it as "not
// visible" from then on, and its review keys find nothing on the page even
// when it shows. Met first when the page shows, the controls are read as
// they are.
class QuietAccessibility {
public:
    QuietAccessibility();
    ~QuietAccessibility();
    QuietAccessibility(const QuietAccessibility &) = delete;
    QuietAccessibility &operator=(const QuietAccessibility &) = delete;

private:
    QAccessible::UpdateHandler m_previous = nullptr;
};

// Qt 5.15 as Debian builds it joins the accessibility bus only when it is
// the first program to ask for it. Call right after the application object
// is made and before any window; elsewhere it does nothing.
void joinAccessibilityBus();

} // namespace accessibility
