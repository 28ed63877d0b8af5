// A page's scroll bar draws itself band by band in Fusion (PageScrollBar.h):
// whatever its size, range and position, it must look exactly like Qt's own
// scroll bar in the same window.

#include "PageScrollBar.h"

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

namespace {

struct Bar {
    Qt::Orientation orientation;
    QSize size;
    int maximum, pageStep, value;
};

void setUp(QScrollBar *bar, const Bar &how, QStyle *style)
{
    bar->setStyle(style);
    bar->setOrientation(how.orientation);
    bar->setRange(0, how.maximum);
    bar->setPageStep(how.pageStep);
    bar->setValue(how.value);
    bar->resize(how.size);
}

} // namespace

Q_DECLARE_METATYPE(Bar)

class TestPageScrollBar : public QObject {
    Q_OBJECT

private slots:
    void looksLikeQtsOwn_data();
    void looksLikeQtsOwn();
};

void TestPageScrollBar::looksLikeQtsOwn_data()
{
    QTest::addColumn<Bar>("bar");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<Qt::LayoutDirection>("direction");

    // A part-two page's bar (14 x 650: ten bands and a short one), a bar of
    // exactly two bands, one shorter than a band, and a horizontal one.
    const Bar tall{Qt::Vertical, {14, 650}, 313, 650, 0};
    QTest::newRow("page at the top") << tall << true << Qt::LeftToRight;
    QTest::newRow("page scrolled") << Bar{tall.orientation, tall.size, 313, 650, 151} << true << Qt::LeftToRight;
    QTest::newRow("page at the end") << Bar{tall.orientation, tall.size, 1567, 650, 1567} << true << Qt::LeftToRight;
    QTest::newRow("disabled") << tall << false << Qt::LeftToRight;
    QTest::newRow("two bands") << Bar{Qt::Vertical, {14, 2 * PageScrollBar::kBandRows}, 100, 20, 37} << true
                               << Qt::LeftToRight;
    QTest::newRow("under a band") << Bar{Qt::Vertical, {14, PageScrollBar::kBandRows - 5}, 100, 20, 60} << true
                                  << Qt::LeftToRight;
    QTest::newRow("across, right to left") << Bar{Qt::Horizontal, {1206, 14}, 300, 1206, 120} << true
                                           << Qt::RightToLeft;
}

void TestPageScrollBar::looksLikeQtsOwn()
{
    QFETCH(Bar, bar);
    QFETCH(bool, enabled);
    QFETCH(Qt::LayoutDirection, direction);

    const std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(style);
    // Side by side in one shown window: both are drawn in the same state.
    QWidget window;
    window.setLayoutDirection(direction);
    window.resize(2 * bar.size.width() + 20, 2 * bar.size.height() + 20);
    auto *page = new PageScrollBar(bar.orientation, &window);
    auto *plain = new QScrollBar(bar.orientation, &window);
    setUp(page, bar, style.get());
    setUp(plain, bar, style.get());
    // Away from the window's corner, where the pointer of a platform without
    // one is: a bar under the pointer is drawn lit.
    page->move(10, 10);
    bar.orientation == Qt::Vertical ? plain->move(bar.size.width() + 15, 10) : plain->move(10, bar.size.height() + 15);
    window.setEnabled(enabled);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage drawn = page->grab().toImage();
    QCOMPARE(drawn, plain->grab().toImage());
    QVERIFY(!page->underMouse() && !plain->underMouse());
    // Not a picture that any bar would match: it shows its slider where it is.
    plain->setValue(bar.value == 0 ? bar.maximum : 0);
    QVERIFY(drawn != plain->grab().toImage());
}

QTEST_MAIN(TestPageScrollBar)
#include "tst_pagescrollbar.moc"
