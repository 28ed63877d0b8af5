// Run at QT_SCALE_FACTOR=2: the pictures shown are the double-size ones,
// drawn at their own size in logical pixels.

#include "Unit1.h"
#include "WindowDriver.h"

#include <QPixmap>

#include <memory>

class TestDensePictures : public QObject {
    Q_OBJECT

private slots:
    void pictures_data();
    void pictures();
    void bannerReadEarly();
};

void TestDensePictures::pictures_data()
{
    QTest::addColumn<int>("formNumber");
    QTest::addColumn<QSize>("logicalSize");
    QTest::addRow("banner") << 1 << QSize(910, 176);
    QTest::addRow("map of variant 1") << 3 << QSize(208, 153);
    QTest::addRow("map of variant 2") << 5 << QSize(250, 148);
    QTest::addRow("map of variant 3") << 7 << QSize(90, 155);
}

void TestDensePictures::pictures()
{
    QFETCH(int, formNumber);
    QFETCH(QSize, logicalSize);
    QCOMPARE(qApp->devicePixelRatio(), 2.0);

    ExamWindows windows;
    auto *label = driver::control<QLabel>(formNumber, "Image1");
    QVERIFY(label);
    const QPixmap picture = label->pixmap(Qt::ReturnByValue);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.devicePixelRatio(), 2.0);
    QCOMPARE(picture.size(), logicalSize * 2);
    if (formNumber != 1)
        QCOMPARE(label->size(), logicalSize);
}

// The banner decoded early is the one of ordinary screens: a dense screen
// still gets the double-size one.
void TestDensePictures::bannerReadEarly()
{
    TForm1::startReadingBanner();
    TForm1 start;
    const QPixmap picture = start.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap(Qt::ReturnByValue);
    QCOMPARE(picture.devicePixelRatio(), 2.0);
    QCOMPARE(picture.size(), QSize(910, 176) * 2);
}

QTEST_MAIN(TestDensePictures)
#include "tst_densepictures.moc"
