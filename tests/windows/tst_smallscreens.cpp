#include "WindowDriver.h"

#include "ExamPage.h"
#include "Placement.h"
#include "Platform.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include <memory>

using namespace driver;
using placement::Larger;

Q_DECLARE_METATYPE(placement::Larger)

namespace {

// Each window's own place and size: the pages' sizes with their frames, the start window's for its
// inside alone.
struct Designed {
    QPoint position;
    QSize size;
};
constexpr Designed kDesigned[] = {
    {{283, 124}, {912, 441}}, {{299, 130}, {750, 650}}, {{255, 174}, {1220, 650}},
    {{326, 47}, {750, 650}},  {{148, 175}, {1220, 650}}, {{357, 129}, {750, 650}},
    {{96, 175}, {1270, 650}},
};

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Along one axis: a span that lay inside the free span stays where it was; one that did not is
// moved onto the free span's nearer edge, or cut to the free span where it was longer.
void verifySpan(const char *axis, int wantedStart, int wantedLength, int start, int length, int freeStart,
                int freeLength, bool mayShrink)
{
    const QString where = QString::fromLatin1(axis);
    const int freeEnd = freeStart + freeLength;
    if (wantedStart >= freeStart && wantedStart + wantedLength <= freeEnd) {
        QVERIFY2(start == wantedStart && length == wantedLength, qPrintable(where + " moved though it fitted"));
        return;
    }
    if (wantedLength > freeLength) {
        QVERIFY2(start == freeStart, qPrintable(where + ": a longer window starts at the free area's start"));
        QCOMPARE(length, mayShrink ? freeLength : wantedLength);
        return;
    }
    QCOMPARE(length, wantedLength);
    if (wantedStart < freeStart)
        QVERIFY2(start == freeStart, qPrintable(where + ": not moved just onto the free area"));
    else
        QVERIFY2(start + length == freeEnd, qPrintable(where + ": not moved just onto the free area"));
}

} // namespace

// The test's windows on the screen the platform gives: offscreen, a virtual screen of the size the
// suite sets (800 × 600 where it sets none), or a real desktop.
class TestSmallScreens : public QObject {
    Q_OBJECT

public:
    // As the program starts: scaled with the system's scale setting.
    static void initMain() { platform::prepareApplication(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fitFrame_data();
    void fitFrame();
    void windowsLieOnTheScreen_data();
    void windowsLieOnTheScreen();
    void everyControlCanBeReached_data();
    void everyControlCanBeReached();
    void theStartWindowIsOnTheScreen();
    void theFocusIsInSight_data();
    void theFocusIsInSight();

private:
    std::unique_ptr<ExamWindows> m_windows;
};

void TestSmallScreens::initTestCase()
{
    quietPlatformNotes();
    look::applyDefaultFont(*qApp);
    // Qt Test's main sets 96 DPI; the program and its style go by the system's.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, false);
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    qInfo("screen %s, free area %s", qPrintable(describe(screen->geometry())),
          qPrintable(describe(screen->availableGeometry())));
}

void TestSmallScreens::init()
{
    startWindows(m_windows);
}

void TestSmallScreens::cleanup()
{
    m_windows.reset();
}

void TestSmallScreens::fitFrame_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<Larger>("larger");
    QTest::addColumn<QRect>("expected");

    const QRect lab1024(0, 0, 1024, 768);
    const QRect start(283, 124, 916, 445);
    QTest::addRow("fits: stays") << start << QRect(0, 0, 1280, 1024) << Larger::KeepCorner << start;
    QTest::addRow("exactly fits") << QRect(0, 0, 1024, 768) << lab1024 << Larger::Shrink << QRect(0, 0, 1024, 768);
    QTest::addRow("off the right: moved left just enough")
        << start << lab1024 << Larger::KeepCorner << QRect(108, 124, 916, 445);
    QTest::addRow("off the right and bottom")
        << QRect(299, 130, 750, 650) << lab1024 << Larger::Shrink << QRect(274, 118, 750, 650);
    QTest::addRow("wider page: narrowed to the area")
        << QRect(255, 174, 1220, 650) << lab1024 << Larger::Shrink << QRect(0, 118, 1024, 650);
    QTest::addRow("taller page: shortened to the area")
        << QRect(326, 47, 750, 650) << QRect(0, 0, 800, 600) << Larger::Shrink << QRect(50, 0, 750, 600);
    QTest::addRow("taller page at 1366x768 with a taskbar")
        << QRect(96, 175, 1270, 650) << QRect(0, 0, 1366, 728) << Larger::Shrink << QRect(96, 78, 1270, 650);
    QTest::addRow("fixed window larger than the area: corner on the area's")
        << start << QRect(0, 0, 800, 400) << Larger::KeepCorner << QRect(0, 0, 916, 445);
    QTest::addRow("taskbar at the top: below it")
        << QRect(326, 0, 750, 650) << QRect(0, 40, 1280, 984) << Larger::Shrink << QRect(326, 40, 750, 650);
    QTest::addRow("taskbar on the left: right of it")
        << QRect(96, 175, 1270, 650) << QRect(60, 0, 1220, 1024) << Larger::Shrink << QRect(60, 175, 1220, 650);
    QTest::addRow("above and left of the area: moved in")
        << QRect(-50, -20, 750, 650) << QRect(0, 0, 1280, 1024) << Larger::Shrink << QRect(0, 0, 750, 650);
    QTest::addRow("second screen on the right")
        << QRect(1500, 124, 916, 445) << QRect(1280, 0, 1024, 768) << Larger::KeepCorner
        << QRect(1388, 124, 916, 445);
}

void TestSmallScreens::fitFrame()
{
    QFETCH(QRect, wanted);
    QFETCH(QRect, available);
    QFETCH(Larger, larger);
    QFETCH(QRect, expected);
    QCOMPARE(placement::fitFrame(wanted, available, larger), expected);
}

void TestSmallScreens::windowsLieOnTheScreen_data()
{
    QTest::addColumn<int>("formNumber");
    for (int number = 1; number <= 7; ++number)
        QTest::addRow("Form%d", number) << number;
}

// Where the free area holds a window, it keeps its place and size; where not, it lies in the area,
// moved along each axis by no more than it must be, and a page is cut where it is larger still.
void TestSmallScreens::windowsLieOnTheScreen()
{
    QFETCH(int, formNumber);
    QWidget *window = form(formNumber);
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    if (qEnvironmentVariableIsSet("GEO_WINDOW_MANAGER")) {
        // A window manager frames the window in its own time, and the window is placed again then.
        QTRY_VERIFY(!window->windowHandle()->frameMargins().isNull());
        QRect settled;
        for (int tries = 0; tries < 20 && settled != window->windowHandle()->frameGeometry(); ++tries) {
            settled = window->windowHandle()->frameGeometry();
            QTest::qWait(250);
        }
    }

    const bool isPage = formNumber != 1;
    const Designed designed = kDesigned[formNumber - 1];
    // The frame as drawn (on Windows 10 Qt's own frame leaves out borders that Wine draws).
    const QMargins margins = placement::frameMargins(window);
    const QRect frame = window->geometry().marginsAdded(margins);
    const QSize outer = isPage ? designed.size : designed.size.grownBy(margins);
    const QRect wanted(designed.position, outer);
    const QRect free = window->screen()->availableGeometry();
    qInfo("%s: frame %s, wanted %s", qPrintable(window->objectName()), qPrintable(describe(frame)),
          qPrintable(describe(wanted)));

    verifySpan("across", wanted.x(), wanted.width(), frame.x(), frame.width(), free.x(), free.width(), isPage);
    verifySpan("down", wanted.y(), wanted.height(), frame.y(), frame.height(), free.y(), free.height(), isPage);
    if (!isPage)
        QCOMPARE(window->size(), designed.size);
    QCOMPARE(window->minimumSize(), window->maximumSize());
}

void TestSmallScreens::everyControlCanBeReached_data()
{
    QTest::addColumn<int>("formNumber");
    for (int number = 2; number <= 7; ++number)
        QTest::addRow("Form%d", number) << number;
}

// Scrolled to, every question, field and button of a page lies wholly in the page's visible part
// and on the screen.
void TestSmallScreens::everyControlCanBeReached()
{
    QFETCH(int, formNumber);
    auto *page = qobject_cast<ExamPage *>(form(formNumber));
    QVERIFY(page);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    const QRect free = page->screen()->availableGeometry();
    QWidget *viewport = page->scrollArea()->viewport();
    const QRect seen(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    QVERIFY2(free.contains(seen), qPrintable(describe(seen) + " not in " + describe(free)));

    int checked = 0;
    for (QWidget *control : page->page()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<QGroupBox *>(control) && !qobject_cast<QLineEdit *>(control)
            && !qobject_cast<QComboBox *>(control) && !qobject_cast<QPushButton *>(control))
            continue;
        // The whole control, not just a line edit's cursor as ensureWidgetVisible would.
        const QPoint centre = control->geometry().center();
        page->scrollArea()->ensureVisible(centre.x(), centre.y(), control->width() / 2 + 1,
                                          control->height() / 2 + 1);
        const QRect shown(control->mapToGlobal(QPoint(0, 0)), control->size());
        QVERIFY2(seen.contains(shown), qPrintable(control->objectName() + " at " + describe(shown)
                                                  + " outside the visible page " + describe(seen)));
        ++checked;
    }
    QVERIFY(checked >= 12); // fifteen groups and a button, or fifteen fields and boxes and a button
}

// On Windows the program scales itself so that the start window, which keeps its size, lies
// wholly in the free area at every scale setting (Platform.h); elsewhere (the suite's virtual
// screen of 800 × 600) it keeps its title bar's corner there.
void TestSmallScreens::theStartWindowIsOnTheScreen()
{
    QWidget *window = form(1);
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect frame = window->geometry().marginsAdded(placement::frameMargins(window));
    const QRect free = window->screen()->availableGeometry();
    qInfo("Form1: frame %s, free area %s", qPrintable(describe(frame)), qPrintable(describe(free)));
    QCOMPARE(window->size(), placement::kFixedWindowClient);
    if (QGuiApplication::platformName() == QLatin1String("windows"))
        QVERIFY2(free.contains(frame), qPrintable(describe(frame) + " not in " + describe(free)));
    else
        QVERIFY2(free.contains(frame.topLeft()), qPrintable(describe(frame) + " starts outside " + describe(free)));
}

void TestSmallScreens::theFocusIsInSight_data()
{
    everyControlCanBeReached_data();
}

// From the first control to the button by Tab and back by Shift+Tab: the
// focused control lies wholly in the visible page, and so does the end of the
// text just left of it on its row (a field's prompt, a capital's country).
void TestSmallScreens::theFocusIsInSight()
{
    QFETCH(int, formNumber);
    auto *page = qobject_cast<ExamPage *>(form(formNumber));
    QVERIFY(page);
    page->show();
    page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page));
    QWidget *viewport = page->scrollArea()->viewport();
    QWidget *button = control(page, "Button1");
    int steps = 0;
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        do {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus && page->page()->isAncestorOf(focus));
            QWidget *control = qobject_cast<QComboBox *>(focus->parentWidget()) ? focus->parentWidget() : focus;
            const QRect seen(QPoint(0, 0), viewport->size());
            const QRect shown(control->mapTo(viewport, QPoint(0, 0)), control->size());
            QVERIFY2(seen.contains(shown), qPrintable(control->objectName() + " at " + describe(shown)
                                                      + " outside the visible page " + describe(seen)));
            const QRect row(control->mapTo(page->page(), QPoint(0, 0)), control->size());
            for (QLabel *label : page->page()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
                const QRect text = label->geometry();
                if (text.right() < row.left() && row.left() - text.right() < 20 && text.top() <= row.center().y()
                    && text.bottom() >= row.center().y()) {
                    const QPoint end = label->mapTo(viewport, QPoint(label->width() - 1, label->height() / 2));
                    QVERIFY2(seen.contains(end), qPrintable(control->objectName() + ": the end of «" + label->text()
                                                            + "» is out of sight"));
                }
            }
            QTest::keyClick(focus, key);
            ++steps;
        } while (QApplication::focusWidget() != button && steps < 100);
        QVERIFY(steps < 100);
    }
}

QTEST_MAIN(TestSmallScreens)
#include "tst_smallscreens.moc"
