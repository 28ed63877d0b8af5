#include "Accessibility.h"

#include "CapitalBox.h"
#include "ExamPage.h"
#include "RadioGroup.h"
#include "Unit1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

#if defined(GEO_QT5_ATSPI_BUS)
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace accessibility {

namespace {

// The start window as a dialog. Its hidden children, the result labels while
// there is no result, are not shown to a screen reader at all: Qt would list
// them as labels with no name and no text.
class StartWindowAccessible : public QAccessibleWidget {
public:
    explicit StartWindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Dialog)
    {
    }

    int childCount() const override { return int(shownChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList children = shownChildren();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index))
                                                     : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(shownChildren().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    QWidgetList shownChildren() const
    {
        QWidgetList shown;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !child->isHidden())
                shown << child;
        }
        return shown;
    }
};

// Qt gives every top-level widget the role of a plain client area, which a
// screen reader calls a "filler" and reads nothing more of. The start window
// is a dialog: Orca reads its title and its texts (the instruction, and the
// result when one is posted) when it appears. Each page is a frame named by
// its page, so that every switch says which page came up.
QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (!widget->isWindow())
        return nullptr;
    if (qobject_cast<TForm1 *>(widget))
        return new StartWindowAccessible(widget);
    if (qobject_cast<ExamPage *>(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

// An option of a question. Qt names a group box as the label of every option
// in it, so that a screen reader read the question's caption twice on
// entering the group and again at every arrow key; the caption is read once,
// as the group that the focus enters.
class OptionAccessible : public QAccessibleWidget {
public:
    explicit OptionAccessible(QRadioButton *option)
        : QAccessibleWidget(option, QAccessible::RadioButton)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->accessibleName().isEmpty() ? option()->text() : widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = option()->isChecked();
        return state;
    }

    QVector<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        const QObject *group = widget()->parentWidget();
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [group](const auto &relation) {
                                       return relation.second == QAccessible::Label && relation.first
                                           && relation.first->object() == group;
                                   }),
                    found.end());
        return found;
    }

    QStringList actionNames() const override
    {
        return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == toggleAction() || action == pressAction())
            option()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QRadioButton *option() const { return static_cast<QRadioButton *>(widget()); }
};

QAccessibleInterface *optionAccessible(const QString &className, QObject *object)
{
    auto *option = qobject_cast<QRadioButton *>(object);
    if (!option || className != QLatin1String("QRadioButton") || !qobject_cast<RadioGroup *>(option->parentWidget()))
        return nullptr;
    return new OptionAccessible(option);
}

// A capital box selects its prompt whenever it takes the focus, so that
// typing replaces it, and the selection goes when a capital is chosen; a
// screen reader announced each of those ("Выберите из списка selected",
// "Text unselected") on top of the box itself. Selections the student makes
// of part of the text are still announced.
bool isPromptSelection(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::TextSelectionChanged)
        return false;
    auto *edit = qobject_cast<QLineEdit *>(event->object());
    if (!edit || !qobject_cast<CapitalBox *>(edit->parentWidget()))
        return false;
    return !edit->hasSelectedText() || edit->selectedText() == edit->text();
}

void passOn(QAccessibleEvent *event);

void filterEvent(QAccessibleEvent *event)
{
    if (!isPromptSelection(event))
        passOn(event);
}

// Hands the event to the platform, as Qt does when no handler is installed.
void passOn(QAccessibleEvent *event)
{
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(filterEvent);
}

// The start window's points label. Its text is read as part of the grade
// label's name, which says the whole result; read again on its own, a screen
// reader's review would say the points twice.
class PointsAccessible : public QAccessibleWidget {
public:
    explicit PointsAccessible(QWidget *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

QAccessibleInterface *pointsAccessible(const QString &className, QObject *object)
{
    auto *label = qobject_cast<QLabel *>(object);
    if (!label || className != QLatin1String("QLabel"))
        return nullptr;
    auto *form = qobject_cast<TForm1 *>(label->parentWidget());
    return form && form->pointsLabel() == label ? new PointsAccessible(label) : nullptr;
}

// Qt 5.15 and Qt 6 (up to at least 6.4.2): a scroll area's accessible
// child(index) does not check the index, and its children (the viewport and
// the visible scroll bars) drop to one when the window hides. A screen reader
// asking for the child it counted just before then crashes Qt in
// QAccessibleCache::idForObject (5.15: queryAccessibleInterface). This object
// has the same children with the index checked. To see the fault, build
// without it and run `ctest -R screen_reader_switches`.
class PageScrollAreaAccessible : public QAccessibleWidget {
public:
    explicit PageScrollAreaAccessible(QScrollArea *area)
        : QAccessibleWidget(area, QAccessible::Client)
    {
    }

    int childCount() const override { return shownChildren().size(); }

    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList children = shownChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return shownChildren().indexOf(qobject_cast<QWidget *>(child->object()));
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        return widget()->isVisible() ? QAccessibleWidget::childAt(x, y) : nullptr;
    }

private:
    QWidgetList shownChildren() const
    {
        const auto *area = static_cast<const QScrollArea *>(widget());
        QWidgetList children{area->viewport()};
        for (const QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            if (bar->isVisible())
                children << bar->parentWidget();
        }
        if (QWidget *corner = area->cornerWidget(); corner && corner->isVisible())
            children << corner;
        return children;
    }
};

QAccessibleInterface *pageScrollAreaAccessible(const QString &className, QObject *object)
{
    auto *area = qobject_cast<QScrollArea *>(object);
    if (className != QLatin1String("QScrollArea") || !area || !qobject_cast<ExamPage *>(area->parentWidget()))
        return nullptr;
    return new PageScrollAreaAccessible(area);
}

} // namespace

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(windowAccessible);
        QAccessible::installFactory(optionAccessible);
        QAccessible::installFactory(pointsAccessible);
        QAccessible::installFactory(pageScrollAreaAccessible);
        QAccessible::installUpdateHandler(filterEvent);
        return true;
    }();
    Q_UNUSED(installed);
}

namespace {

void dropEvent(QAccessibleEvent *)
{
}

} // namespace

QuietAccessibility::QuietAccessibility()
    : m_previous(QAccessible::installUpdateHandler(dropEvent))
{
}

QuietAccessibility::~QuietAccessibility()
{
    QAccessible::installUpdateHandler(m_previous);
}

#if defined(GEO_QT5_ATSPI_BUS)

namespace {

const QString kBusService = QStringLiteral("org.a11y.Bus");
const QString kBusPath = QStringLiteral("/org/a11y/bus");

// Qt turns accessibility on when this holds; the same test as Qt's.
bool accessibilityWanted(QDBusConnection &session)
{
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        return true;
    for (const char *property : {"IsEnabled", "ScreenReaderEnabled"}) {
        QDBusMessage get = QDBusMessage::createMethodCall(kBusService, kBusPath,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.a11y.Status") << QString::fromLatin1(property);
        const QDBusMessage reply = session.call(get, QDBus::Block, 2000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            && reply.arguments().first().value<QDBusVariant>().variant().toBool()) {
            return true;
        }
    }
    return false;
}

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
void joinAccessibilityBus()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected() || !session.interface()->isServiceRegistered(kBusService))
        return; // Qt's own watch for the bus copes with one that comes later.
    if (!accessibilityWanted(session))
        return;
    const QByteArray address = busAddress(session).toLatin1();
    if (address.isEmpty())
        return;

    std::unique_ptr<xcb_connection_t, XcbDisconnect> x(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(x.get()))
        return;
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
