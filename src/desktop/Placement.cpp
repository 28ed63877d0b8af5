#include "Placement.h"

#include "Platform.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

// Where each window was put and why (QT_LOGGING_RULES="geography.placement=true").
Q_LOGGING_CATEGORY(lcPlacement, "geography.placement", QtCriticalMsg)

namespace placement {

namespace {

// The start of a span of `length` that lies in [low, low + room) when it can, moved least.
int fitSpan(int start, int length, int low, int room)
{
    if (length >= room)
        return low;
    return std::clamp(start, low, low + room - length);
}

} // namespace

QRect fitFrame(const QRect &wanted, const QRect &available, Larger larger)
{
    QSize size = wanted.size();
    if (larger == Larger::Shrink)
        size = size.boundedTo(available.size());
    const int left = fitSpan(wanted.left(), size.width(), available.left(), available.width());
    const int top = fitSpan(wanted.top(), size.height(), available.top(), available.height());
    return QRect(QPoint(left, top), size);
}

namespace {

// The frame of the last window that had one.
QMargins g_lastFrame;

// A window manager's frame is some pixels wide; while it reparents a window
// Qt can read nonsense, which is no frame.
constexpr int kLargestFrameSide = 100;

QMargins ownFrame(const QWidget *window)
{
    const QMargins frame = platform::frameMargins(window);
    for (int side : {frame.left(), frame.top(), frame.right(), frame.bottom()}) {
        if (side < 0 || side > kLargestFrameSide)
            return QMargins();
    }
    return frame;
}

} // namespace

QMargins frameMargins(const QWidget *window)
{
    const QMargins own = ownFrame(window);
    if (!own.isNull()) {
        g_lastFrame = own;
        return own;
    }
    return window->windowFlags().testFlag(Qt::FramelessWindowHint) ? QMargins() : g_lastFrame;
}

namespace {

// Places the window again when its frame, first known after it shows, is
// not the one it was placed for: its title bar then stays on the screen.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget *window, QPoint position, QSize size, Size given, Larger larger, QMargins used)
        : QObject(window), m_position(position), m_size(size), m_given(given), m_larger(larger), m_used(used)
    {
        setObjectName(QStringLiteral("placement frame watch"));
        window->installEventFilter(this);
    }

    // A window manager that moves the window on framing it is answered a few
    // times at most: one that insists keeps its way.
    static constexpr int kMostPlacesAgain = 3;

    void watch(QWindow *handle)
    {
        if (m_handle == handle)
            return;
        m_handle = handle;
        handle->installEventFilter(this);
    }

    void update(QPoint position, QSize size, Size given, Larger larger, QMargins used)
    {
        if (!m_placing) // a new show, not one of ours
            m_again = 0;
        m_position = position;
        m_size = size;
        m_given = given;
        m_larger = larger;
        m_used = used;
    }

protected:
    // A frame that comes around a window moves nothing on X11; the window
    // system shows it (Expose) once framed. The frame is read once the window
    // has been drawn since it showed, then at each such event, once the events
    // of the moment are done:
    // on X11 reading it is three round trips to the X server, which would
    // otherwise delay each window's first paint.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Hide:
            if (watched == parent())
                m_drawn = false;
            break;
        case QEvent::Paint:
            if (watched == parent() && !m_drawn) {
                m_drawn = true;
                postCheck();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
            if (m_drawn)
                postCheck();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void postCheck()
    {
        if (m_checkPosted)
            return;
        m_checkPosted = true;
        QTimer::singleShot(0, this, &FrameWatch::checkFrame);
    }

    void checkFrame()
    {
        m_checkPosted = false;
        auto *window = static_cast<QWidget *>(parent());
        if (!window->isVisible() || m_again >= kMostPlacesAgain)
            return;
        const QMargins frame = ownFrame(window);
        if (frame.isNull() || (frame == m_used && !titleBarOffScreen(window)))
            return;
        ++m_again;
        m_used = frame;
        m_placing = true;
        place(window, m_position, m_size, m_given, m_larger);
        m_placing = false;
    }

    static bool titleBarOffScreen(const QWidget *window)
    {
        const QRect frame = window->windowHandle()->frameGeometry();
        const QScreen *screen = window->screen();
        return screen && !screen->availableGeometry().contains(frame.topLeft());
    }

    QPointer<QWindow> m_handle;
    bool m_drawn = false; // since the window last showed
    bool m_checkPosted = false;
    int m_again = 0;
    bool m_placing = false;
    QPoint m_position;
    QSize m_size;
    Size m_given;
    Larger m_larger;
    QMargins m_used;
};

} // namespace

QSize place(QWidget *window, QPoint position, QSize size, Size given, Larger larger)
{
    const QMargins frame = frameMargins(window);
    auto *watch = dynamic_cast<FrameWatch *>(
        window->findChild<QObject *>(QStringLiteral("placement frame watch"), Qt::FindDirectChildrenOnly));
    if (watch)
        watch->update(position, size, given, larger, frame);
    else
        watch = new FrameWatch(window, position, size, given, larger, frame);
    if (QWindow *handle = window->windowHandle())
        watch->watch(handle);
    const QSize outer = given == Size::Outer ? size : size.grownBy(frame);

    const QScreen *screen = QGuiApplication::screenAt(position);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect fitted = screen ? fitFrame(QRect(position, outer), screen->availableGeometry(), larger)
                                : QRect(position, outer);
    const QSize client = fitted.size().shrunkBy(frame);
    qCWarning(lcPlacement) << window->objectName() << "wanted" << QRect(position, outer) << "on"
                           << (screen ? screen->availableGeometry() : QRect()) << "placed" << fitted;
    window->setFixedSize(client);
    platform::moveFrameTo(window, fitted.topLeft(), frame);
    return client;
}

} // namespace placement
