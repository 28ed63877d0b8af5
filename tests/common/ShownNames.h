#pragma once

// What a screen reader's review can reach in a window.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QStringList>

// The names of the objects under node that are not invisible, depth first.
inline void shownNames(QAccessibleInterface *node, QStringList &names, int depth = 0)
{
    if (!node || depth > 64 || node->state().invisible)
        return;
    names << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
        shownNames(node->child(i), names, depth + 1);
}
