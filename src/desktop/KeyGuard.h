#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

class QKeyEvent;
class QMouseEvent;
class QWidget;

// Keeps a key press that began on one window from acting on the window that
// replaces it. Installed on the application, it sees every key and mouse
// event before any widget does:
// - the auto-repeats and the release of a key belong to the window that took
//   its press; anywhere else they are dropped, so a key held while the window
//   changes does nothing in the new one;
// - after a window takes over from another (windowReplaced(), or any window
//   becoming the active one), new key and mouse presses are dropped, with
//   everything that belongs to them, until the keys held at that moment are
//   released and the guard time has passed since then. A second press meant
//   for the window that has just gone, such as the second of two quick Space
//   presses on "Готово", thus lands nowhere.
// Modifier keys held at the change do not prolong the guard: alone they act on
// nothing, and a release missed while another program had the keyboard would
// otherwise keep the guard up.
class KeyGuard : public QObject {
    Q_OBJECT

public:
    explicit KeyGuard(QObject *parent = nullptr);
    ~KeyGuard() override;

    // 0, the default, keeps only the first rule: a key's events stay with the
    // window of its press.
    void setGuardTime(int milliseconds) { m_guardTime = milliseconds; }
    int guardTime() const { return m_guardTime; }
    // The guard time a student needs: about the desktop's double-click
    // interval, held to a sensible range.
    static int studentGuardTime();

    // A window has just taken over from another.
    void windowReplaced();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct KeyState {
        const QObject *window = nullptr; // the window that took the last press, or none
        bool down = false;
        bool modifier = false;
        qint64 lastSeen = 0;
    };

    bool keyPasses(QWidget *receiver, QKeyEvent *event);
    bool mousePasses(QMouseEvent *event);
    bool guarding(qint64 now);
    void released(qint64 key, qint64 now);
    // One event goes to a widget and then, while unaccepted, to its parents;
    // the filter sees it each time and must decide once.
    bool sameEventAsBefore(QWidget *receiver, QEvent *event) const;

    QHash<qint64, KeyState> m_keys;
    QSet<qint64> m_heldAtChange; // keys down when the window changed, not yet released
    Qt::MouseButtons m_droppedButtons;
    QElapsedTimer m_clock;
    qint64 m_guardUntil = 0;
    int m_guardTime = 0;

    const QEvent *m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
    int m_lastType = 0;
    bool m_lastPassed = true;
};
