// On X11: a hidden window holds none of its backing store's shared memory,
// and what the X server shows of the window that comes up is what it draws.
// Whole attempts of every variant, twice, switching through all seven windows.

#include "WindowDriver.h"

#include "KeyedAnswers.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <memory>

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

} // namespace

class TestHiddenStores : public QObject {
    Q_OBJECT

private slots:
    void hiddenWindowsHoldNoStore();
};

void TestHiddenStores::hiddenWindowsHoldNoStore()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the X11 platform's shared-memory backing stores");
    quietPlatformNotes();
    std::unique_ptr<ExamWindows> windows;
    startWindows(windows);
    // The window's own memory in the process and its picture on the X server:
    // a page of the store given back too early would show as black.
    const auto verifyShown = [](QWidget *shown) {
        QTRY_VERIFY(shown->isVisible());
        for (int settle = 0; settle < 10; ++settle)
            QCoreApplication::processEvents();
        const qint64 shared = residentSharedMemory();
        QVERIFY(shared >= 0);
        // The shown window's store and a little of Qt's own; seven stores are over 16 MiB.
        QVERIFY2(shared <= storeBytes(shown) + 512 * 1024,
                 qPrintable(QStringLiteral("%1: %2 KiB of shared memory").arg(shown->objectName()).arg(shared / 1024)));
        // Once the X server has drawn it: on a busy machine that may take a while.
        const auto screenShowsIt = [shown] {
            const QImage onScreen =
                shown->screen()->grabWindow(shown->winId()).toImage().convertToFormat(QImage::Format_RGB32);
            return onScreen == shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        QTRY_VERIFY2(screenShowsIt(), qPrintable(shown->objectName()));
    };
    if (residentSharedMemory() <= 0)
        QSKIP("the X server takes no shared memory from this program");
    for (int attempt = 1; attempt <= 2 * content::kVariantCount; ++attempt) {
        const int variant = (attempt - 1) % content::kVariantCount + 1;
        chooseVariant(variant);
        pressButton(keyed::kStartForm);
        verifyShown(form(keyed::partOneForm(variant)));
        pressButton(keyed::partOneForm(variant));
        verifyShown(form(keyed::partTwoForm(variant)));
        pressButton(keyed::partTwoForm(variant));
        verifyShown(form(keyed::kStartForm));
    }
}

QTEST_MAIN(TestHiddenStores)
#include "tst_hiddenstores.moc"
