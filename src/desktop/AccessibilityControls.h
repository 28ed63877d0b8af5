#pragma once

#include <QAccessible>

class QObject;
class QString;

// Accessible objects of our own for two kinds of control, in place of Qt's,
// whose classes are private to Qt. Accessibility.cpp installs the factories.
namespace accessibility {

// Every single-line field of the windows (the answer fields, a capital box's
// text): Qt reports its text as a run of attributes of no characters at each
// offset, and Orca, which builds the line it speaks from those runs, read
// every filled field one letter short. Here the text is one run.
QAccessibleInterface *textFieldAccessible(const QString &className, QObject *object);

// A capital box: Qt's combo box gives "Down" as its key, which changes the
// choice in the box; the key that opens the list is Alt+Down.
QAccessibleInterface *capitalBoxAccessible(const QString &className, QObject *object);

} // namespace accessibility
