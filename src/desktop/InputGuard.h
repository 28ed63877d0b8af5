#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QMouseEvent;
class QWindow;

// Keeps the second of two quick presses, meant for a window that has just
// gone, from acting on the window that replaces it, and nothing else. It is
// recognised as a double click is:
// - a key press is dropped when it is the same key as the press that
//   switched the windows (Space, Return or Enter on a button) and comes
//   within the guard time (about the double-click interval) of the switch,
//   or of that key's release where it was held through the switch;
// - a mouse press is dropped when it is the same button, within the guard
//   time and within the double-click distance of the click that switched;
// - a key held down through a switch keeps its repeats and its release out
//   of the new window;
// and everything that belongs to a dropped press (its repeats, release, the
// double click Qt makes of it) goes with it. Any other input passes at once:
// a letter typed the moment a page shows, a click elsewhere, keys after a
// question box or after another program had the keyboard. Only a switch of
// the test's windows (windowReplaced()) arms the guard; a window becoming
// active does not.
//
// It filters the events that the window system hands to the top-level
// windows (QWindow): each key or mouse event arrives there exactly once,
// before Qt passes it to the focused or clicked widget and on to its parents
// while they leave it unaccepted. Filtered at the widgets, one event would be
// met again at every parent, and the guard would have to remember which
// events it has already judged.
class InputGuard : public QObject {
    Q_OBJECT

public:
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;

    explicit InputGuard(QObject *parent = nullptr);
    ~InputGuard() override;

    // 0, the default, turns the second-press rule off; held keys still stay
    // out of a new window.
    void setGuardTime(int milliseconds) { m_guardTime = milliseconds; }
    // The guard time a student needs: the desktop's double-click interval,
    // held to a sensible range.
    static int studentGuardTime();
    // Tests step time themselves; by default the guard reads a monotonic clock.
    void setClock(Clock clock);

    // A window of the test (next) has just taken over from another, in answer
    // to the press now being handled. Keys that the window system still hands
    // to a window that has gone, before the new one has the keyboard, go to
    // the new one.
    void windowReplaced(QWidget *next = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Press {
        enum class Kind { None, Key, Mouse } kind = Kind::None;
        qint64 id = 0;   // the key, or the mouse button
        QPointF where;   // a mouse press's place on the screen
        qint64 time = 0; // when it went down, or came up again
    };

    bool keyPasses(QKeyEvent *event, qint64 now);
    bool mousePasses(QMouseEvent *event, qint64 now);
    bool forwardToNext(QWindow *target, QKeyEvent *event);
    bool isSecondPress(const Press &press) const;
    void passed(const Press &press);
    void forgetAll();

    Clock m_clock;
    int m_guardTime = 0;
    QSet<qint64> m_keysDown;
    QSet<qint64> m_keysHeldOut;       // held through a switch, or dropped: their repeats and release go too
    // The release last dropped for a held-out key, by the window system's
    // time: a press of the same key at the same time is its repeat.
    struct { qint64 key = 0; quint64 timestamp = 0; } m_heldOutRelease;
    Qt::MouseButtons m_droppedButtons;
    Press m_lastPress;  // the latest press that passed
    Press m_switchPress; // the press that switched the windows, while a second one would be taken for it
    QPointer<QWidget> m_next; // the window that took over last
    bool m_forwarding = false;
};
