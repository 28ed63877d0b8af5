#include "AccessibilityBus.h"

#include <QAccessible>
#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#if defined(GEO_ATSPI)
#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariant>
#endif

#if defined(GEO_QT5_ATSPI_BUS)
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

// How the program joined the accessibility bus (QT_LOGGING_RULES="geography.accessibility=true").
Q_LOGGING_CATEGORY(lcAccessibility, "geography.accessibility", QtCriticalMsg)

namespace accessibility {

void wantAccessibilityAlways()
{
#if defined(Q_OS_LINUX) && QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // The variable is Qt's own switch for clients that do not set the
    // accessibility bus's status; a value set by the user stands.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", QByteArray("1"));
#endif
}

#if defined(GEO_ATSPI)

namespace {

// An AT-SPI object reference, (so): a bus name and an object path.
struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument &operator<<(QDBusArgument &argument, const ObjectReference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ObjectReference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace accessibility

Q_DECLARE_METATYPE(accessibility::ObjectReference)

namespace accessibility {

void sayVisible(QAccessibleInterface *shown)
{
    // Qt's bridge keeps its connection to the accessibility bus under this
    // name (Qt 5.15 and 6: dbusconnection.cpp); until it has one there is no
    // screen reader to tell.
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!shown || !shown->isValid() || !bus.isConnected() || shown->role() == QAccessible::Application)
        return;
    const QAccessible::State state = shown->state();
    if (state.invisible || state.offscreen)
        return;
    static const bool registered = (qDBusRegisterMetaType<ObjectReference>(), true);
    Q_UNUSED(registered);
    // The object paths of Qt's bridge.
    const QString prefix = QStringLiteral("/org/a11y/atspi/accessible/");
    const QString path = prefix + QString::number(QAccessible::uniqueId(shown));
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("StateChanged"));
    const ObjectReference self{bus.baseService(), QDBusObjectPath(path)};
    const ObjectReference root{bus.baseService(), QDBusObjectPath(prefix + QStringLiteral("root"))};
    signal << QStringLiteral("visible") << 1 << 0
           << QVariant::fromValue(QDBusVariant(QVariant::fromValue(self))) << QVariant::fromValue(root);
    bus.send(signal);
}

// The same connection and paths; AT-SPI's politeness 1 is "polite".
void announcePolitely(QAccessibleInterface *source, const QString &text)
{
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!source || !source->isValid() || !bus.isConnected())
        return;
    static const bool registered = (qDBusRegisterMetaType<ObjectReference>(), true);
    Q_UNUSED(registered);
    constexpr int kPolite = 1;
    const QString prefix = QStringLiteral("/org/a11y/atspi/accessible/");
    const QString path = prefix + QString::number(QAccessible::uniqueId(source));
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("Announcement"));
    const ObjectReference root{bus.baseService(), QDBusObjectPath(prefix + QStringLiteral("root"))};
    signal << QString() << kPolite << 0 << QVariant::fromValue(QDBusVariant(text)) << QVariant::fromValue(root);
    bus.send(signal);
}

#else

void sayVisible(QAccessibleInterface *)
{
}

void announcePolitely(QAccessibleInterface *source, const QString &text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (!source || !source->object())
        return;
    QAccessibleAnnouncementEvent event(source->object(), text);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    Q_UNUSED(source);
    Q_UNUSED(text);
#endif
}

#endif

// The rest serves one build: Qt 5 on Linux under X11 (GEO_QT5_ATSPI_BUS,
// set by src/windows/CMakeLists.txt, which links D-Bus and xcb for it).
#if defined(GEO_QT5_ATSPI_BUS)


namespace {

const QString kBusService = QStringLiteral("org.a11y.Bus");
const QString kBusPath = QStringLiteral("/org/a11y/bus");

QString busAddress(QDBusConnection &session)
{
    const QDBusMessage reply = session.call(
        QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("GetAddress")),
        QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QString();
    return reply.arguments().first().toString();
}

struct XcbDisconnect {
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

} // namespace

// Debian's Qt 5.15.8 (patch a11y_root.diff) checks on the first turn of the
// event loop whether accessibility is wanted and, if so, builds its AT-SPI
// objects on the accessibility bus connection as it stands. When the bus was
// up before the program, that check comes before the bus's address has
// arrived, so everything is built on a connection that is not connected
// ("Error in contacting registry ... Not connected to D-Bus server"), and the
// address that arrives later changes nothing: the program never appears to a
// screen reader. Qt also reads the address synchronously from the X root
// window's AT_SPI_BUS property when that exists, and then connects at once.
// So where the bus is up and the property is missing, the address is set on
// the root window for the moment in which Qt's bridge is created, and taken
// away again.
// This is done whether or not a screen reader is on at the start, as Qt
// itself joins wherever the launcher has put the property: Qt 5.15 reads the
// switch only once (its bus code: "QtDbus doesn't support notifications for
// property changes yet"), so a student who turned the screen reader on
// after the test was started heard nothing for the whole test in a session
// whose launcher leaves the root window alone (a Wayland session's, or one
// started without a display).
void joinAccessibilityBus()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected() || !session.interface()->isServiceRegistered(kBusService))
        return; // Qt's own watch for the bus copes with one that comes later.
    const QByteArray address = busAddress(session).toLatin1();
    if (address.isEmpty()) {
        qCWarning(lcAccessibility) << "the accessibility bus gave no address";
        return;
    }

    std::unique_ptr<xcb_connection_t, XcbDisconnect> x(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(x.get())) {
        qCWarning(lcAccessibility) << "no X connection to hand Qt the bus address" << address;
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root;
    const char name[] = "AT_SPI_BUS";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(x.get(), xcb_intern_atom(x.get(), 0, sizeof name - 1, name), nullptr), &std::free);
    if (!atom)
        return;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> existing(
        xcb_get_property_reply(x.get(), xcb_get_property(x.get(), 0, root, atom->atom, XCB_ATOM_STRING, 0, 0),
                               nullptr),
        &std::free);
    if (!existing || existing->type != XCB_ATOM_NONE) {
        QAccessible::isActive(); // the property is there: Qt connects at once
        return;
    }
    qCWarning(lcAccessibility) << "handing Qt the bus address" << address << "on the root window";
    xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_STRING, 8,
                        uint32_t(address.size()), address.constData());
    // A round trip: the server has the property before Qt asks for it.
    std::free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
    QAccessible::isActive(); // creates Qt's bridge, which reads the property now
    xcb_delete_property(x.get(), root, atom->atom);
    std::free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
}

#else

void joinAccessibilityBus()
{
}

#endif

} // namespace accessibility
