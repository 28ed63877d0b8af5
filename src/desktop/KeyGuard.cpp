#include "KeyGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace {

// A key held down repeats every few dozen milliseconds; one that has said
// nothing for this long is taken as released (unless the desktop turned
// auto-repeat off, when its own release is still dropped as it should be).
constexpr qint64 kSilentKeyMs = 1000;

qint64 keyId(const QKeyEvent *event)
{
    // The scan code names the key itself; key() changes with the modifiers
    // (Shift+1 releases as '!'). Synthetic events have no scan code.
    if (event->nativeScanCode() != 0)
        return (qint64(1) << 32) | event->nativeScanCode();
    return event->key();
}

bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

} // namespace

KeyGuard::KeyGuard(QObject *parent)
    : QObject(parent)
{
    m_clock.start();
    qApp->installEventFilter(this);
}

KeyGuard::~KeyGuard()
{
    qApp->removeEventFilter(this);
}

int KeyGuard::studentGuardTime()
{
    return std::clamp(QApplication::doubleClickInterval(), 250, 700);
}

void KeyGuard::windowReplaced()
{
    if (m_guardTime <= 0)
        return;
    const qint64 now = m_clock.elapsed();
    m_guardUntil = std::max(m_guardUntil, now + m_guardTime);
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (it->down && now - it->lastSeen <= kSilentKeyMs && !it->modifier)
            m_heldAtChange.insert(it.key());
    }
}

bool KeyGuard::guarding(qint64 now)
{
    for (auto it = m_heldAtChange.begin(); it != m_heldAtChange.end();) {
        if (now - m_keys.value(*it).lastSeen > kSilentKeyMs)
            it = m_heldAtChange.erase(it);
        else
            ++it;
    }
    return !m_heldAtChange.isEmpty() || now < m_guardUntil;
}

void KeyGuard::released(qint64 key, qint64 now)
{
    m_keys[key].down = false;
    if (m_heldAtChange.remove(key))
        m_guardUntil = std::max(m_guardUntil, now + m_guardTime);
}

bool KeyGuard::sameEventAsBefore(QWidget *receiver, QEvent *event) const
{
    return event == m_lastEvent && int(event->type()) == m_lastType && !m_lastReceiver.isNull()
        && receiver->isAncestorOf(m_lastReceiver.data());
}

bool KeyGuard::keyPasses(QWidget *receiver, QKeyEvent *event)
{
    const qint64 key = keyId(event);
    const qint64 now = m_clock.elapsed();
    const QObject *window = receiver->window();
    KeyState &state = m_keys[key];

    if (event->type() == QEvent::ShortcutOverride) // asks before the press comes; changes nothing
        return event->isAutoRepeat() ? state.down && state.window == window : !guarding(now);

    state.lastSeen = now;
    state.modifier = isModifier(event->key());
    if (event->isAutoRepeat())
        return state.down && state.window == window;
    if (event->type() == QEvent::KeyRelease) {
        const bool passes = state.window == window && state.down;
        released(key, now);
        return passes;
    }
    if (state.down) // its release went past us, to another program
        released(key, now);
    state.down = true;
    state.window = guarding(now) ? nullptr : window;
    return state.window != nullptr;
}

bool KeyGuard::mousePasses(QMouseEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (!(m_droppedButtons & event->button()))
            return true;
        m_droppedButtons &= ~event->button();
        return false;
    }
    if (!guarding(m_clock.elapsed()))
        return true;
    m_droppedButtons |= event->button();
    return false;
}

bool KeyGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ApplicationDeactivate) {
        // Releases go to another program now; none of our keys stays held.
        for (KeyState &state : m_keys)
            state.down = false;
        m_heldAtChange.clear();
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    auto *receiver = static_cast<QWidget *>(watched);

    switch (event->type()) {
    case QEvent::WindowActivate:
        if (receiver->isWindow() && receiver->windowType() != Qt::Popup)
            windowReplaced();
        return false;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return false;
    }

    bool passes = m_lastPassed;
    if (!sameEventAsBefore(receiver, event)) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick
            || event->type() == QEvent::MouseButtonRelease)
            passes = mousePasses(static_cast<QMouseEvent *>(event));
        else
            passes = keyPasses(receiver, static_cast<QKeyEvent *>(event));
    }
    m_lastEvent = event;
    m_lastType = int(event->type());
    m_lastReceiver = receiver;
    m_lastPassed = passes;
    if (passes)
        return false;
    // Taken: neither this widget nor its parents see it, and for a
    // ShortcutOverride no shortcut fires either.
    event->accept();
    return true;
}
