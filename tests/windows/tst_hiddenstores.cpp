// On X11: a hidden window holds none of its backing store's shared memory,
// and its store is of a pixel, except the one expected next (part two after
// part one, the start window after part two, the chosen variant's part one at
// the start), which holds all of it; this happens after the window that comes
// up has been drawn; and what the X server shows of that window is what it
// draws. Whole attempts of every variant, twice, through all seven windows.

#include "WindowDriver.h"

#include "KeyedAnswers.h"

#include <QBackingStore>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <memory>
#include <optional>

using namespace driver;

namespace {

// The process's resident shared memory (RssShmem), in bytes, or -1.
qint64 residentSharedMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^RssShmem:\\s*(\\d+) kB$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() * 1024 : -1;
}

qint64 storeBytes(const QWidget *window)
{
    const QSize size = window->size() * window->devicePixelRatio();
    return qint64(size.width()) * size.height() * 4;
}

// A window shown before has a store of its own; a page never shown has none yet.
qint64 heldStoreBytes(const QWidget *window)
{
    const QBackingStore *store = window ? window->backingStore() : nullptr;
    return store && !store->size().isEmpty() ? storeBytes(window) : 0;
}

} // namespace

class TestHiddenStores : public QObject {
    Q_OBJECT

private slots:
    void onlyTheNextHiddenWindowHoldsItsStore();
    void storesWaitForTheShownWindowsPaint();
};

namespace {

// How long a step that follows a paint may take on a loaded machine (the X
// server and the program share the cores with everything else): waited for,
// never timed.
constexpr int kBusyMs = 60000;

// At the first paint of a window, the size of another window's store then.
class StoreAtPaint : public QObject {
public:
    StoreAtPaint(QWidget *painted, QWidget *other)
        : m_painted(painted)
        , m_other(other)
    {
        qApp->installEventFilter(this);
    }
    std::optional<QSize> size;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!size && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_painted)
            size = m_other->backingStore() ? m_other->backingStore()->size() : QSize();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_painted;
    QWidget *m_other;
};

} // namespace

void TestHiddenStores::onlyTheNextHiddenWindowHoldsItsStore()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the X11 platform's shared-memory backing stores");
    quietPlatformNotes();
    std::unique_ptr<ExamWindows> windows;
    startWindows(windows);
    const auto settle = [] {
        for (int settle = 0; settle < 10; ++settle)
            QCoreApplication::processEvents();
    };
    // The shown window's store and the next one's, whole, and a little of Qt's
    // own: seven stores are over 16 MiB. A page of a store given back too
    // early would show black on the X server.
    const auto heldWrongly = [](QWidget *shown, QWidget *next) {
        const qint64 shared = residentSharedMemory();
        const qint64 stores = storeBytes(shown) + heldStoreBytes(next);
        // The other hidden windows' stores are of a pixel: the X server's copies of them go.
        for (int number = keyed::kStartForm; number <= keyed::kFormCount; ++number) {
            const QWidget *window = form(number);
            const QBackingStore *store = window ? window->backingStore() : nullptr;
            if (store && !store->size().isEmpty() && window != shown && window != next
                && store->size() != QSize(1, 1))
                return QStringLiteral("%1 hidden, its store %2 x %3")
                    .arg(window->objectName())
                    .arg(store->size().width())
                    .arg(store->size().height());
        }
        if (shared >= stores - 64 * 1024 && shared <= stores + 512 * 1024)
            return QString();
        return QStringLiteral("%1 shown, %2 next: %3 KiB of shared memory, the stores %4 KiB")
            .arg(shown->objectName(), next ? next->objectName() : QStringLiteral("none"))
            .arg(shared / 1024)
            .arg(stores / 1024);
    };
    const auto verifyHeld = [&](QWidget *shown, QWidget *next) {
        settle();
        QTRY_VERIFY2_WITH_TIMEOUT(heldWrongly(shown, next).isEmpty(), qPrintable(heldWrongly(shown, next)), kBusyMs);
    };
    const auto verifyShown = [&](QWidget *shown, QWidget *next) {
        QTRY_VERIFY_WITH_TIMEOUT(shown->isVisible(), kBusyMs);
        verifyHeld(shown, next);
        // Once the X server has drawn it: on a busy machine that may take a while.
        const auto screenShowsIt = [shown] {
            const QImage onScreen =
                shown->screen()->grabWindow(shown->winId()).toImage().convertToFormat(QImage::Format_RGB32);
            return onScreen == shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(screenShowsIt(), qPrintable(shown->objectName()), kBusyMs);
    };
    if (residentSharedMemory() <= 0)
        QSKIP("the X server takes no shared memory from this program");
    for (int attempt = 1; attempt <= 2 * content::kVariantCount; ++attempt) {
        const int variant = (attempt - 1) % content::kVariantCount + 1;
        QWidget *start = form(keyed::kStartForm);
        QWidget *one = form(keyed::partOneForm(variant));
        QWidget *two = form(keyed::partTwoForm(variant));
        if (attempt > content::kVariantCount) {
            // A student who changes his mind: the part one chosen first gives its pages back.
            const int first = variant % content::kVariantCount + 1;
            chooseVariant(first);
            verifyHeld(start, form(keyed::partOneForm(first)));
        }
        chooseVariant(variant);
        verifyHeld(start, one);
        pressButton(keyed::kStartForm);
        verifyShown(one, two);
        pressButton(keyed::partOneForm(variant));
        verifyShown(two, start);
        pressButton(keyed::partTwoForm(variant));
        verifyShown(start, nullptr);
    }
    // The next student keeps the variant left chosen: its part one, not
    // expected, comes up from a store of a pixel.
    const int kept = content::kVariantCount;
    QCOMPARE(form(keyed::partOneForm(kept))->backingStore()->size(), QSize(1, 1));
    pressButton(keyed::kStartForm);
    verifyShown(form(keyed::partOneForm(kept)), form(keyed::partTwoForm(kept)));
}

// The stores of the windows hidden in a switch are handled once the window
// that came up has been drawn: before, it would wait for them.
void TestHiddenStores::storesWaitForTheShownWindowsPaint()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the X11 platform's shared-memory backing stores");
    quietPlatformNotes();
    std::unique_ptr<ExamWindows> windows;
    startWindows(windows);
    QWidget *start = form(keyed::kStartForm);
    const QSize whole = start->backingStore()->size();
    chooseVariant(1);
    StoreAtPaint atPaint(form(keyed::partOneForm(1)), start);
    pressButton(keyed::kStartForm);
    QTRY_VERIFY_WITH_TIMEOUT(atPaint.size.has_value(), kBusyMs);
    QCOMPARE(*atPaint.size, whole);
    QTRY_COMPARE_WITH_TIMEOUT(start->backingStore()->size(), QSize(1, 1), kBusyMs);
}

QTEST_MAIN(TestHiddenStores)
#include "tst_hiddenstores.moc"
