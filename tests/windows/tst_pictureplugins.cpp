// The windows read their pictures (banner, maps, icon) with Qt's own PNG
// reader: building and showing every window loads no image plugin, which a
// reader left to guess the format loads, every one installed, to ask it.
// Run at the ordinary scale and at QT_SCALE_FACTOR=2 (the double-size
// pictures and the large icon). Reads /proc/self/maps: Linux only.

#include "Unit1.h"
#include "WindowDriver.h"

#include <QFile>

#include <memory>

namespace {

// The image plugins mapped into this process, by file.
QStringList loadedImagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList found;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const int at = line.indexOf("/imageformats/");
        if (at >= 0 && !found.contains(QString::fromLocal8Bit(line.mid(at))))
            found << QString::fromLocal8Bit(line.mid(at));
    }
    return found;
}

} // namespace

class TestPicturePlugins : public QObject {
    Q_OBJECT

private slots:
    void everyWindowShownWithoutImagePlugins();
};

void TestPicturePlugins::everyWindowShownWithoutImagePlugins()
{
#ifndef Q_OS_LINUX
    QSKIP("reads /proc/self/maps");
#endif
    QVERIFY(loadedImagePlugins().isEmpty());
    TForm1::startReadingBanner();
    std::unique_ptr<ExamWindows> windows;
    driver::startWindows(windows);
    QTRY_VERIFY(windows->pagesCreated());
    for (int number = keyed::kStartForm; number <= keyed::kFormCount; ++number) {
        QWidget *window = driver::form(number);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(!window->windowIcon().pixmap(QSize(48, 48)).isNull());
    }
    QCOMPARE(loadedImagePlugins(), QStringList());
}

QTEST_MAIN(TestPicturePlugins)
#include "tst_pictureplugins.moc"
