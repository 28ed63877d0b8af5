// The pictures compiled into the program: each one loads from the resource
// system at the size the windows lay out for it, the @2x ones at exactly twice
// that size, the maps and the banner in colour, the icons on a transparent
// ground.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>

namespace {

// One entry drives several tests: the sizes, the doubled files and the list of names the resource
// may hold all come from here.
struct Picture {
    // Without folder, "@2x" or ".png"; the tests add these.
    const char *name;
    // In pixels of the plain file; the @2x file must have twice this in both directions.
    QSize size;
    // True for the banner and the maps, false for the icons. The colour test relies on that split
    // to leave the icons out, so setting it for an icon would also demand that the icon be opaque.
    bool hasDoubleSize;
};

// Every picture of the resource and the size it is drawn for.
const Picture kPictures[] = {
    {"banner", {910, 176}, true},
    {"map1", {208, 153}, true},
    {"map2", {250, 148}, true},
    {"map3", {90, 155}, true},
    {"icon-48", {48, 48}, false},
    {"icon-256", {256, 256}, false},
};

// The leading ":" makes Qt read from the resources built into the program and not from the disk.
QString resourcePath(const QString &fileName)
{
    return QStringLiteral(":/assets/") + fileName;
}

// True when some pixel of the image has differing red, green and blue.
bool hasColour(const QImage &image)
{
    // Converted first so that pixel() gives plain colours whatever format the file was decoded to.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                return true;
        }
    }
    // Reached for a purely grey picture, and for an empty one, whose loops never run.
    return false;
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void loadsAtItsSize_data();
    void loadsAtItsSize();
    void doubleSizeIsTwiceAsLarge_data();
    void doubleSizeIsTwiceAsLarge();
    void mapsAndBannerAreOpaqueAndInColour_data();
    void mapsAndBannerAreOpaqueAndInColour();
    void iconsHaveTransparentCorners_data();
    void iconsHaveTransparentCorners();
    void resourceHoldsOnlyKnownPictures();
};

void PicturesTest::loadsAtItsSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    // Four pictures with two files each and two icons with one make ten rows. The banner, for
    // example, is expected at 910 x 176 and at 1820 x 352.
    for (const Picture &p : kPictures) {
        const QString file = QString::fromLatin1(p.name) + QStringLiteral(".png");
        QTest::newRow(qPrintable(file)) << resourcePath(file) << p.size;
        if (p.hasDoubleSize) {
            const QString twice = QString::fromLatin1(p.name) + QStringLiteral("@2x.png");
            QTest::newRow(qPrintable(twice)) << resourcePath(twice) << p.size * 2;
        }
    }
}

void PicturesTest::loadsAtItsSize()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path + QStringLiteral(" does not load")));
    QCOMPARE(image.size(), size);
}

void PicturesTest::doubleSizeIsTwiceAsLarge_data()
{
    QTest::addColumn<QString>("single");
    QTest::addColumn<QString>("twice");
    for (const Picture &p : kPictures) {
        if (!p.hasDoubleSize)
            continue;
        const QString name = QString::fromLatin1(p.name);
        QTest::newRow(p.name) << resourcePath(name + QStringLiteral(".png"))
                              << resourcePath(name + QStringLiteral("@2x.png"));
    }
}

// Compares the two files with each other, not with the table.
void PicturesTest::doubleSizeIsTwiceAsLarge()
{
    QFETCH(QString, single);
    QFETCH(QString, twice);
    const QImage one(single);
    const QImage two(twice);
    // Both null checks are needed: an image that failed to load is 0 wide and 0 high, and 0 equals
    // twice 0, so two missing files would pass.
    QVERIFY(!one.isNull());
    QVERIFY(!two.isNull());
    QCOMPARE(two.width(), 2 * one.width());
    QCOMPARE(two.height(), 2 * one.height());
}

void PicturesTest::mapsAndBannerAreOpaqueAndInColour_data()
{
    QTest::addColumn<QString>("path");
    for (const Picture &p : kPictures) {
        // Leaves out the icons, whose corners are meant to be transparent.
        if (!p.hasDoubleSize)
            continue;
        const QString name = QString::fromLatin1(p.name);
        QTest::newRow(p.name) << resourcePath(name + QStringLiteral(".png"));
        const QString twice = name + QStringLiteral("@2x");
        QTest::newRow(qPrintable(twice)) << resourcePath(twice + QStringLiteral(".png"));
    }
}

void PicturesTest::mapsAndBannerAreOpaqueAndInColour()
{
    QFETCH(QString, path);
    const QImage image(path);
    QVERIFY(!image.isNull());
    QVERIFY2(hasColour(image), "the picture has no colour");
    // A picture stored without an alpha channel gets 255 throughout in this conversion, so it
    // passes as opaque.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) != 255)
                QFAIL(qPrintable(QStringLiteral("see-through pixel at %1,%2").arg(x).arg(y)));
        }
    }
}

void PicturesTest::iconsHaveTransparentCorners_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("icon-48") << resourcePath(QStringLiteral("icon-48.png"));
    QTest::newRow("icon-256") << resourcePath(QStringLiteral("icon-256.png"));
}

void PicturesTest::iconsHaveTransparentCorners()
{
    QFETCH(QString, path);
    // Converting an image that did not load gives a null image again, so the check after the
    // conversion covers both steps.
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    // Index of the last column, 47 for the small icon; one more would lie outside the image.
    const int w = image.width() - 1;
    const int h = image.height() - 1;
    const QPoint corners[] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (const QPoint &c : corners)
        QCOMPARE(qAlpha(image.pixel(c)), 0);
    // The globe itself, in the middle, is solid and coloured.
    const QRgb middle = image.pixel(image.width() / 2, image.height() / 2);
    QCOMPARE(qAlpha(middle), 255);
    // Grey means all three channels are equal, so one of them differing from blue is enough to
    // show colour.
    QVERIFY(qRed(middle) != qBlue(middle) || qGreen(middle) != qBlue(middle));
}

// A picture put into the resource without a size listed here would go
// unchecked; so would one listed here but left out of the resource.
void PicturesTest::resourceHoldsOnlyKnownPictures()
{
    QSet<QString> expected;
    for (const Picture &p : kPictures) {
        expected.insert(QString::fromLatin1(p.name) + QStringLiteral(".png"));
        if (p.hasDoubleSize)
            expected.insert(QString::fromLatin1(p.name) + QStringLiteral("@2x.png"));
    }
    // Gives bare file names of this one folder, in the form in which the expected names were
    // built.
    const QStringList found = QDir(QStringLiteral(":/assets")).entryList(QDir::Files);
    const QSet<QString> present(found.cbegin(), found.cend());
    // The comparison runs both ways, so that the failure names the file that is extra or absent.
    for (const QString &name : present)
        QVERIFY2(expected.contains(name), qPrintable(name + QStringLiteral(" has no expected size")));
    for (const QString &name : expected)
        QVERIFY2(present.contains(name), qPrintable(name + QStringLiteral(" is missing")));
}

// Starts a GUI application, unlike the guiless main of the scoring tests.
QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
