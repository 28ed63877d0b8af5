/*
 * Answers a screen reader's text queries and edits by passing them to the single QLineEdit that
 * line() supplies. No text, cursor or selection is stored here: each call reads the line afresh,
 * so answers follow what the user types. Offsets count QString units from 0, and an end offset is
 * exclusive. Boundary searches go to Qt's base text interface once a cursor placeholder has been
 * resolved, and edits rebuild the whole string and set it back.
 */
#include "LineTextAccessible.h"

#include <QFontMetrics>
#include <QLineEdit>

LineTextAccessible::LineTextAccessible(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

void *LineTextAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The casts matter: each interface is a separate base at its own address, and a void pointer
    // cannot be adjusted afterwards.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString LineTextAccessible::wholeRun(int offset, int count, int *startOffset, int *endOffset)
{
    // The place after the last character counts as inside, so a cursor at the end still gets the
    // full run. With count 5, offset 5 gives 0 to 5, while offset 6 gives the empty run 6 to 6.
    const bool inside = offset >= 0 && offset <= count;
    *startOffset = inside ? 0 : offset;
    *endOffset = inside ? count : offset;
    return QString();
}

QString LineTextAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    return wholeRun(offset, characterCount(), startOffset, endOffset);
}

int LineTextAccessible::characterCount() const
{
    return int(line()->text().size());
}

int LineTextAccessible::cursorPosition() const
{
    return line()->cursorPosition();
}

void LineTextAccessible::setCursorPosition(int position)
{
    line()->setCursorPosition(position);
}

QString LineTextAccessible::text(int startOffset, int endOffset) const
{
    // Reversed offsets must stop here: 3 and 2 would give mid() a length of -1, which means
    // everything up to the end.
    if (startOffset > endOffset)
        return QString();
    return line()->text().mid(startOffset, endOffset - startOffset);
}

int LineTextAccessible::selectionCount() const
{
    return line()->hasSelectedText() ? 1 : 0;
}

void LineTextAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !line()->hasSelectedText())
        return;
    *startOffset = line()->selectionStart();
    *endOffset = *startOffset + int(line()->selectedText().size());
}

void LineTextAccessible::addSelection(int startOffset, int endOffset)
{
    // A QLineEdit holds one selection, so adding one replaces the current one.
    setSelection(0, startOffset, endOffset);
}

void LineTextAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        line()->deselect();
}

void LineTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // QLineEdit takes a start and a length, so offsets 2 and 5 select 3 characters.
    if (selectionIndex == 0)
        line()->setSelection(startOffset, endOffset - startOffset);
}

QString LineTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    // Resolves -2 first; other offsets, -1 included, reach Qt's search unchanged.
    return QAccessibleTextInterface::textBeforeOffset(caretFor(offset), boundaryType, startOffset, endOffset);
}

QString LineTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    return QAccessibleTextInterface::textAfterOffset(caretFor(offset), boundaryType, startOffset, endOffset);
}

QString LineTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                         int *endOffset) const
{
    return QAccessibleTextInterface::textAtOffset(caretFor(offset), boundaryType, startOffset, endOffset);
}

// Measured from the cursor, whose place Qt tells (the line may be scrolled):
// the characters between it and the offset, in the line's font.
QRect LineTextAccessible::characterRect(int offset) const
{
    const QString shown = line()->text();
    if (offset < 0 || offset >= shown.size())
        return QRect();
    const QFontMetrics metrics(line()->font());
    const QRect cursor = line()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // With the cursor at 3 and offset 5, this adds the width of the first five characters and
    // subtracts that of the first three. For an offset before the cursor the difference is
    // negative and x moves left.
    const int x = cursor.x() + metrics.horizontalAdvance(shown.left(offset))
        - metrics.horizontalAdvance(shown.left(line()->cursorPosition()));
    const QRect rect(x, cursor.y(), metrics.horizontalAdvance(shown.mid(offset, 1)), cursor.height());
    return QRect(line()->mapToGlobal(rect.topLeft()), rect.size());
}

int LineTextAccessible::offsetAtPoint(const QPoint &point) const
{
    return line()->cursorPositionAt(line()->mapFromGlobal(point));
}

void LineTextAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // Visiting the end first and the start last scrolls towards both; the cursor stays at the
    // start.
    line()->setCursorPosition(endIndex);
    line()->setCursorPosition(startIndex);
}

void LineTextAccessible::deleteText(int startOffset, int endOffset)
{
    // Offsets 1 and 3 remove the characters at 1 and 2. setText() also clears the selection and
    // the undo history.
    line()->setText(line()->text().remove(startOffset, endOffset - startOffset));
}

void LineTextAccessible::insertText(int offset, const QString &text)
{
    line()->setText(line()->text().insert(offset, text));
}

void LineTextAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    line()->setText(line()->text().replace(startOffset, endOffset - startOffset, text));
}
