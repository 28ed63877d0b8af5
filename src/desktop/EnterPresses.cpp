/*
 * Catches key presses before an installed button handles them and turns a plain Enter into a
 * click.
 */
#include "EnterPresses.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

void EnterPresses::install(QPushButton *button)
{
    // Made at the first call; the application object, as its parent, deletes it.
    static EnterPresses *filter = nullptr;
    if (!filter)
        filter = new EnterPresses(QCoreApplication::instance());
    button->installEventFilter(filter);
}

bool EnterPresses::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    auto *button = qobject_cast<QPushButton *>(watched);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The numeric pad's Enter carries KeypadModifier, so that is masked out; Ctrl+Enter still
    // passes through.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (!button || !enter || modifiers != Qt::NoModifier || !button->hasFocus() || !button->isEnabled())
        return QObject::eventFilter(watched, event);
    // A held key repeats; one press is one click.
    if (!key->isAutoRepeat())
        button->click();
    // Repeats are taken too, or the button's own key handling would get them.
    return true;
}
