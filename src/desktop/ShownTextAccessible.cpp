/*
 * Serves a control's drawn text to assistive tools, with each query worked out afresh from the
 * subclass's shownText() and characterRect().
 */
#include "ShownTextAccessible.h"

#include "LineTextAccessible.h"

ShownTextAccessible::ShownTextAccessible(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

void *ShownTextAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The cast comes before the void pointer: with two base classes, the text interface may lie at
    // another address than this.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

int ShownTextAccessible::characterCount() const
{
    return int(shownText().size());
}

QString ShownTextAccessible::text(int startOffset, int endOffset) const
{
    // Without the order check, offsets 5 and 4 would give mid() a length of -1, which means
    // everything to the end.
    return startOffset > endOffset ? QString() : shownText().mid(startOffset, endOffset - startOffset);
}

int ShownTextAccessible::offsetAtPoint(const QPoint &point) const
{
    const int count = characterCount();
    for (int offset = 0; offset < count; ++offset) {
        if (characterRect(offset).contains(point))
            return offset;
    }
    return -1;
}

QString ShownTextAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    return LineTextAccessible::wholeRun(offset, characterCount(), startOffset, endOffset);
}
