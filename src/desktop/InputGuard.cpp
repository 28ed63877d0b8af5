#include "InputGuard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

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

QPointF screenPosition(const QMouseEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->globalPosition();
#else
    return event->screenPos();
#endif
}

} // namespace

InputGuard::InputGuard(QObject *parent)
    : QObject(parent)
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    m_clock = [timer] { return timer->elapsed(); };
    qApp->installEventFilter(this);
}

InputGuard::~InputGuard()
{
    qApp->removeEventFilter(this);
}

int InputGuard::studentGuardTime()
{
    return std::clamp(QGuiApplication::styleHints()->mouseDoubleClickInterval(), 250, 700);
}

void InputGuard::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void InputGuard::windowReplaced(QWidget *next)
{
    m_next = next;
    const qint64 now = m_clock();
    for (const qint64 key : std::as_const(m_keysDown))
        m_keysHeldOut.insert(key);
    // The press being handled now switched the windows: it went down, or for
    // a click came up, just before this.
    if (m_guardTime > 0 && m_lastPress.kind != Press::Kind::None && now - m_lastPress.time <= m_guardTime) {
        m_switchPress = m_lastPress;
        m_switchPress.time = now;
    } else {
        m_switchPress = Press();
    }
}

bool InputGuard::isSecondPress(const Press &press) const
{
    if (press.kind != m_switchPress.kind || press.id != m_switchPress.id
        || press.time - m_switchPress.time > m_guardTime)
        return false;
    if (press.kind == Press::Kind::Mouse) {
        const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
        const QPointF moved = press.where - m_switchPress.where;
        return std::abs(moved.x()) <= distance && std::abs(moved.y()) <= distance;
    }
    return true;
}

void InputGuard::passed(const Press &press)
{
    // Another press between two of the same key or button makes them no double press.
    if (press.kind != m_switchPress.kind || press.id != m_switchPress.id)
        m_switchPress = Press();
    m_lastPress = press;
}

void InputGuard::forgetAll()
{
    m_keysDown.clear();
    m_keysHeldOut.clear();
    m_heldOutRelease = {};
    m_droppedButtons = {};
    m_lastPress = Press();
    m_switchPress = Press();
}

bool InputGuard::keyPasses(QKeyEvent *event, qint64 now)
{
    const qint64 key = keyId(event);
    const Press press{Press::Kind::Key, key, {}, now};

    if (event->type() == QEvent::ShortcutOverride) // asks before the press comes; changes nothing
        return event->isAutoRepeat() ? !m_keysHeldOut.contains(key) : !isSecondPress(press);
    if (isModifier(event->key())) // alone they act on nothing
        return true;
    if (event->isAutoRepeat())
        return !m_keysHeldOut.contains(key);
    if (event->type() == QEvent::KeyRelease) {
        m_keysDown.remove(key);
        if (m_lastPress.kind == press.kind && m_lastPress.id == key)
            m_lastPress.time = now;
        if (m_switchPress.kind == press.kind && m_switchPress.id == key)
            m_switchPress.time = std::max(m_switchPress.time, now);
        const bool heldOut = m_keysHeldOut.remove(key);
        if (heldOut)
            m_heldOutRelease = {key, event->timestamp()};
        return !heldOut;
    }
    // X repeats a held key as a release and a press of one server time. Qt
    // marks the pair as a repeat only when the press is already queued as it
    // reads the release, which a busy program misses: then the press comes
    // as a new one, and it is still the held key.
    const bool repeatOfHeldOut = event->timestamp() != 0 && m_heldOutRelease.key == key
        && m_heldOutRelease.timestamp == event->timestamp();
    m_heldOutRelease = {};
    if (repeatOfHeldOut) {
        m_keysHeldOut.insert(key);
        m_keysDown.insert(key);
        return false;
    }
    // A new press: whatever this key did before is over.
    m_keysHeldOut.remove(key);
    m_keysDown.insert(key);
    if (isSecondPress(press)) {
        m_keysHeldOut.insert(key);
        return false;
    }
    passed(press);
    return true;
}

bool InputGuard::mousePasses(QMouseEvent *event, qint64 now)
{
    const Qt::MouseButton button = event->button();
    switch (event->type()) {
    case QEvent::MouseMove:
        return !(event->buttons() & m_droppedButtons);
    case QEvent::MouseButtonDblClick: // Qt's second event for a press it has just sent
        return !(m_droppedButtons & button);
    case QEvent::MouseButtonRelease:
        if (m_droppedButtons & button) {
            m_droppedButtons &= ~button;
            return false;
        }
        if (m_lastPress.kind == Press::Kind::Mouse && m_lastPress.id == button)
            m_lastPress.time = now;
        return true;
    default:
        break;
    }
    const Press press{Press::Kind::Mouse, qint64(button), screenPosition(event), now};
    if (isSecondPress(press)) {
        m_droppedButtons |= button;
        return false;
    }
    m_droppedButtons &= ~button;
    passed(press);
    return true;
}

bool InputGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ApplicationDeactivate) {
        // Another program has the keyboard and mouse now: releases go to it,
        // and the next press here is no second press of one made here.
        forgetAll();
        return false;
    }
    if (!watched->isWindowType() || m_forwarding)
        return false;

    bool passes = true;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        passes = keyPasses(static_cast<QKeyEvent *>(event), m_clock());
        if (passes && forwardToNext(static_cast<QWindow *>(watched), static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        passes = mousePasses(static_cast<QMouseEvent *>(event), m_clock());
        break;
    default:
        return false;
    }
    if (passes)
        return false;
    // Taken: no widget sees it, and for a ShortcutOverride no shortcut fires either.
    event->accept();
    return true;
}

// On X11 the new window has the keyboard only once it is mapped; a key typed
// the moment it shows still goes to the window that was hidden.
bool InputGuard::forwardToNext(QWindow *target, QKeyEvent *event)
{
    QWindow *next = m_next && m_next->isVisible() ? m_next->windowHandle() : nullptr;
    if (!next || next == target || target->isVisible())
        return false;
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                   event->nativeVirtualKey(), event->nativeModifiers(), event->text(), event->isAutoRepeat(),
                   ushort(event->count()));
    m_forwarding = true;
    QCoreApplication::sendEvent(next, &copy);
    m_forwarding = false;
    event->setAccepted(copy.isAccepted());
    return true;
}
