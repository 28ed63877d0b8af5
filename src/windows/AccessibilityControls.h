#pragma once

#include <QAccessible>

class QObject;
class QString;

// Accessible objects of our own for three kinds of control, in place of Qt's,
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

// A question of part one: Qt's group box has no text, and a screen reader's
// review, which reads the text of what is on screen, read the options without
// their question. Here the caption is the group's text as well as its name.
QAccessibleInterface *questionAccessible(const QString &className, QObject *object);

} // namespace accessibility
