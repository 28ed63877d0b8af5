#include "PageScrollBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

PageScrollBar::PageScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

void PageScrollBar::paintEvent(QPaintEvent *event)
{
    if (!style()->inherits("QFusionStyle") || underMouse() || isSliderDown() || m_held) {
        QScrollBar::paintEvent(event);
        return;
    }
    // As QScrollBar::paintEvent draws it with nothing lit or pressed.
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    // Each band is drawn into a picture of its own height (what falls outside
    // it is dropped) and copied into place.
    // On a dense screen a band has as many of the screen's pixels, not of the bar's.
    const QRect dirty = event->rect();
    const qreal ratio = devicePixelRatioF();
    const int rows = std::min(std::max(1, int(kBandRows / ratio)), height());
    QPixmap band(QSize(width(), rows) * ratio);
    band.setDevicePixelRatio(ratio);
    QPainter onWidget(this);
    for (int top = dirty.top(); top <= dirty.bottom(); top += rows) {
        band.fill(Qt::transparent);
        QPainter painter(&band);
        painter.translate(0, -top);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        painter.end();
        onWidget.drawPixmap(QPoint(0, top), band);
    }
}

void PageScrollBar::mousePressEvent(QMouseEvent *event)
{
    m_held = true;
    QScrollBar::mousePressEvent(event);
}

void PageScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    QScrollBar::mouseReleaseEvent(event);
    m_held = event->buttons() != Qt::NoButton;
}

void PageScrollBar::hideEvent(QHideEvent *event)
{
    m_held = false;
    QScrollBar::hideEvent(event);
}
