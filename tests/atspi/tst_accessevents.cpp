// What the program tells a screen reader, event by event: the real windows
// on a real X server with Qt's accessibility switched on by its AT-SPI
// bridge (run_on_bus.sh gives the test its X server and buses). A recorder
// stands where the platform would: the program's handler hands it whatever
// would have gone out to the screen reader.

#include "ShownNames.h"
#include "WindowDriver.h"

#include "Accessibility.h"
#include "AccessibilityBus.h"
#include "Countdown.h"
#include "ExamClock.h"
#include "ExamPage.h"
#include "Scoring.h"
#include "Unit1.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPointer>

#include <memory>

using namespace driver;

namespace {

struct HeardEvent {
    QAccessible::Event type;
    QPointer<QObject> object;
    bool windowShown; // the object's window was on screen when it was sent
};

QList<HeardEvent> heard;

void recordEvent(QAccessibleEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(event->object());
    heard << HeardEvent{event->type(), event->object(), widget && widget->window()->isVisible()};
}

QList<HeardEvent> heardFor(const QObject *object, QAccessible::Event type)
{
    QList<HeardEvent> found;
    for (const HeardEvent &event : heard) {
        if (event.object == object && event.type == type)
            found << event;
    }
    return found;
}

// The "visible" state changes on the accessibility bus, by object path.
class VisibleSignals : public QObject {
    Q_OBJECT

public:
    QStringList paths;

public slots:
    void stateChanged(const QDBusMessage &message)
    {
        const QVariantList arguments = message.arguments();
        if (!arguments.isEmpty() && arguments.first().toString() == QLatin1String("visible"))
            paths << message.path();
    }
};

// The announcements on the accessibility bus: path, politeness and text.
class Announcements : public QObject {
    Q_OBJECT

public:
    struct Heard {
        QString path;
        int politeness;
        QString text;
    };
    QList<Heard> heard;

public slots:
    void announced(const QDBusMessage &message)
    {
        const QVariantList arguments = message.arguments();
        if (arguments.size() >= 4)
            heard << Heard{message.path(), arguments.at(1).toInt(),
                           arguments.at(3).value<QDBusVariant>().variant().toString()};
    }
};

class SteppedClock final : public logic::MonotonicClock {
public:
    std::int64_t nowMs() const override { return now; }
    std::int64_t now = 0;
};

} // namespace

class TestAccessEvents : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pagesAreBuiltUnheard();
    void blockersNest();
    void promptSelectionIsNotAnnounced();
    void focusSelectionOfAFieldIsNotAnnounced_data();
    void focusSelectionOfAFieldIsNotAnnounced();
    void shownPageIsSaidVisible();
    void pointsAreReadOnceWithTheGrade();
    void pageIsClearedOnceHidden();
    void timeLeftIsReachableAndWarned();

private:
    std::unique_ptr<ExamWindows> m_windows;
};

void TestAccessEvents::initTestCase()
{
    // The recorder goes in before the program's handler, which passes on to it.
    QAccessible::installUpdateHandler(recordEvent);
    accessibility::joinAccessibilityBus();
    // Qt switches accessibility on once its bridge has reached the bus.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 30000);
    look::applyDefaultFont(*qApp);
    quietPlatformNotes();
}

void TestAccessEvents::init()
{
    heard.clear();
    startWindows(m_windows);
}

void TestAccessEvents::cleanup()
{
    m_windows.reset();
}

void TestAccessEvents::pagesAreBuiltUnheard()
{
    QVERIFY(!heard.isEmpty()); // the start window was heard being built
    int fromPages = 0;
    for (const HeardEvent &event : heard) {
        auto *widget = qobject_cast<QWidget *>(event.object.data());
        if (widget && qobject_cast<ExamPage *>(widget->window()))
            ++fromPages;
    }
    QCOMPARE(fromPages, 0);
}

void TestAccessEvents::blockersNest()
{
    QLabel *label = control<QLabel>(1, "Label1");
    QVERIFY(label);
    heard.clear();
    {
        const accessibility::EventBlocker outer;
        {
            const accessibility::EventBlocker inner;
            label->setAccessibleName(QStringLiteral("a"));
        }
        label->setAccessibleName(QStringLiteral("b"));
    }
    QCOMPARE(heardFor(label, QAccessible::NameChanged).size(), 0);
    label->setAccessibleName(QStringLiteral("c"));
    QCOMPARE(heardFor(label, QAccessible::NameChanged).size(), 1);
}

// A capital box selects its prompt on taking the focus; a screen reader must
// not announce that selection, nor its going; a selection the student makes
// is announced.
void TestAccessEvents::promptSelectionIsNotAnnounced()
{
    chooseVariant(1);
    pressButton(1);
    pressButton(2);
    QComboBox *box = capitalBox(1, 2);
    QVERIFY(QTest::qWaitForWindowActive(box->window()));
    heard.clear();
    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box->hasFocus());
    QLineEdit *edit = box->lineEdit();
    QCOMPARE(edit->selectedText(), edit->text()); // the prompt is selected
    box->setCurrentIndex(1);                      // and the selection goes
    QVERIFY(!edit->hasSelectedText());
    QCOMPARE(heardFor(edit, QAccessible::TextSelectionChanged).size(), 0);
    edit->setSelection(0, 2);
    QCOMPARE(heardFor(edit, QAccessible::TextSelectionChanged).size(), 1);
}

void TestAccessEvents::focusSelectionOfAFieldIsNotAnnounced_data()
{
    QTest::addColumn<bool>("onStartWindow");
    QTest::addRow("answer field") << false;
    QTest::addRow("class journal's name field") << true;
}

// Tab selects a filled field's text, which the field's own announcement
// reads; neither that selection nor its going as the focus leaves is
// announced besides (the value was heard twice). A selection the student
// makes is.
void TestAccessEvents::focusSelectionOfAFieldIsNotAnnounced()
{
    QFETCH(bool, onStartWindow);
    QLineEdit *field = nullptr;
    QLineEdit *next = nullptr;
    if (onStartWindow) {
        auto *start = static_cast<TForm1 *>(form(1));
        start->showStudentFields();
        field = control<QLineEdit>(start, "Edit1");
        next = control<QLineEdit>(start, "Edit2");
    } else {
        chooseVariant(1);
        pressButton(1);
        pressButton(2);
        field = answerField(1, 0);
        next = answerField(1, 1);
    }
    QVERIFY(QTest::qWaitForWindowActive(field->window()));
    typeInto(field, QStringLiteral("Анклав"));
    next->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!field->hasFocus());
    heard.clear();
    field->setFocus(Qt::BacktabFocusReason);
    QTRY_VERIFY(field->hasFocus());
    QCOMPARE(field->selectedText(), field->text());
    QCOMPARE(heardFor(field, QAccessible::Focus).size(), 1);
    QCOMPARE(heardFor(field, QAccessible::TextSelectionChanged).size(), 0);
    field->setSelection(0, 2);
    QCOMPARE(heardFor(field, QAccessible::TextSelectionChanged).size(), 1);
    field->selectAll();
    QCOMPARE(heardFor(field, QAccessible::TextSelectionChanged).size(), 2);
    next->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!field->hasFocus());
    QVERIFY(!field->hasSelectedText());
    QCOMPARE(heardFor(field, QAccessible::TextSelectionChanged).size(), 2);
}

// Qt says only "showing" of a control that shows; a screen reader that met
// it hidden is told "visible" as well, on the bus.
void TestAccessEvents::shownPageIsSaidVisible()
{
    QDBusConnection bus(QStringLiteral("a11y")); // Qt's own connection to the accessibility bus
    QVERIFY(bus.isConnected());
    VisibleSignals visible;
    QVERIFY(bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                        QStringLiteral("StateChanged"), &visible, SLOT(stateChanged(QDBusMessage))));
    chooseVariant(1);
    pressButton(1);
    QWidget *page = form(keyed::partOneForm(1));
    QVERIFY(QTest::qWaitForWindowExposed(page));
    const auto pathOf = [](QObject *object) {
        return QStringLiteral("/org/a11y/atspi/accessible/%1")
            .arg(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(object)));
    };
    // The frame, and a control on it.
    QTRY_VERIFY_WITH_TIMEOUT(visible.paths.contains(pathOf(page)), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(visible.paths.contains(pathOf(page->findChild<QRadioButton *>())), 10000);
    bus.disconnect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                   QStringLiteral("StateChanged"), &visible, SLOT(stateChanged(QDBusMessage)));
}

// The grade label's name says the whole result; the points label beside it
// is left out of what review reads, so that the points are heard once.
void TestAccessEvents::pointsAreReadOnceWithTheGrade()
{
    m_windows->startWindow()->setResultTexts(logic::ResultTexts(41));
    const QString points = control<QLabel>(1, "Label4")->text();
    QVERIFY(!points.isEmpty());
    QStringList names;
    shownNames(QAccessible::queryAccessibleInterface(form(1)), names);
    QCOMPARE(names.join('\n').count(points), 1);
}

// The answers of a page that is being left are cleared once it is hidden:
// the screen reader, still on the page, never hears them being emptied.
void TestAccessEvents::pageIsClearedOnceHidden()
{
    chooseVariant(1);
    pressButton(1);
    pressButton(2);
    QLineEdit *answer = answerField(1, 0);
    QVERIFY(QTest::qWaitForWindowActive(answer->window()));
    typeInto(answer, QStringLiteral("Анклав"));
    heard.clear();
    pressButton(keyed::partTwoForm(1));
    QCOMPARE(visibleForms(), QList<int>{1});
    QVERIFY(answer->text().isEmpty());
    int whileShown = 0, whileHidden = 0;
    for (const HeardEvent &event : heard) {
        if (event.object == answer)
            ++(event.windowShown ? whileShown : whileHidden);
    }
    QCOMPARE(whileShown, 0);
    QVERIFY(whileHidden > 0); // the clearing was heard, after the page had gone
}

// The countdown is a control a screen reader reaches with its value; at 10, 5
// and 1 minutes left it is told so once each, politely (after what it is
// saying, never cutting it off).
void TestAccessEvents::timeLeftIsReachableAndWarned()
{
    m_windows.reset();
    SteppedClock clock;
    m_windows = std::make_unique<ExamWindows>();
    journal::TestSettings settings;
    settings.minutes = 12;
    m_windows->useTestSettings(settings, &clock);
    m_windows->start();
    QVERIFY(QTest::qWaitForWindowExposed(form(1)));
    QVERIFY(control(1, "Button1")->accessibleDescription().startsWith(QStringLiteral("Время работы — 12 минут.")));

    QDBusConnection bus(QStringLiteral("a11y"));
    QVERIFY(bus.isConnected());
    Announcements announcements;
    QVERIFY(bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                        QStringLiteral("Announcement"), &announcements, SLOT(announced(QDBusMessage))));
    chooseVariant(2);
    pressButton(1);
    QWidget *page = form(keyed::partOneForm(2));
    QVERIFY(QTest::qWaitForWindowExposed(page));
    auto *countdown = page->findChild<Countdown *>();
    QVERIFY(countdown);
    QAccessibleInterface *said = QAccessible::queryAccessibleInterface(countdown);
    QCOMPARE(said->text(QAccessible::Name), QStringLiteral("Осталось времени: 12 минут"));
    QVERIFY(!said->state().invisible);
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(page);
    QVERIFY(frame->indexOfChild(said) >= 0); // in the window's tree, where review finds it

    // Part one for six minutes, part two to the end, in steps of 20 seconds.
    for (int step = 1; step <= 36; ++step) {
        clock.now += 20000;
        m_windows->checkTime();
        if (step == 18) {
            pressButton(keyed::partOneForm(2));
            QVERIFY(QTest::qWaitForWindowExposed(form(keyed::partTwoForm(2))));
        }
    }
    QCOMPARE(visibleForms(), QList<int>{1});
    Countdown *second = form(keyed::partTwoForm(2))->findChild<Countdown *>();
    const auto pathOf = [](QObject *object) {
        return QStringLiteral("/org/a11y/atspi/accessible/%1")
            .arg(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(object)));
    };
    QTRY_COMPARE_WITH_TIMEOUT(announcements.heard.size(), 3, 10000);
    QCOMPARE(announcements.heard[0].text, QStringLiteral("Осталось 10 минут"));
    QCOMPARE(announcements.heard[0].path, pathOf(countdown));
    QCOMPARE(announcements.heard[1].text, QStringLiteral("Осталось 5 минут"));
    QCOMPARE(announcements.heard[1].path, pathOf(second));
    QCOMPARE(announcements.heard[2].text, QStringLiteral("Осталась 1 минута"));
    for (const Announcements::Heard &one : announcements.heard)
        QCOMPARE(one.politeness, 1); // ATSPI_LIVE_POLITE
    bus.disconnect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                   QStringLiteral("Announcement"), &announcements, SLOT(announced(QDBusMessage)));
}

QTEST_MAIN(TestAccessEvents)
#include "tst_accessevents.moc"
