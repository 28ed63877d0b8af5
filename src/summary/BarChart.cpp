/*
 * Draws a bar chart in which each bar has a slot of equal width, and works out which texts fit.
 * setBars stores the data and asks for a repaint; paintEvent then takes the plot area from
 * plotRect and the text places from labelRects, valueRects and valueTexts. These work from the
 * widget's current size and font at each call, so a resize leaves nothing to bring up to date. The
 * height of a bar is worked out both in valueRects and in paintEvent, and the two must agree.
 */
#include "BarChart.h"

#include <QPainter>

#include <algorithm>
#include <limits>

BarChart::BarChart(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BarChart::setBars(const QString &title, QList<Bar> bars, double maximum)
{
    m_title = title;
    m_bars = std::move(bars);
    // Values are divided by the maximum, so zero or less becomes 1.
    m_maximum = maximum > 0 ? maximum : 1;
    QStringList described;
    for (const Bar &bar : m_bars)
        described << bar.label + QStringLiteral(": ") + bar.valueText;
    setAccessibleName(title);
    setAccessibleDescription(described.join(QStringLiteral("; ")));
    update();
}

QSize BarChart::sizeHint() const
{
    const int slot = fontMetrics().horizontalAdvance(QStringLiteral("2.15")) + 8;
    return {std::max(200, int(m_bars.size()) * slot + 40), fontMetrics().height() * 12};
}

QSize BarChart::minimumSizeHint() const
{
    // Only half the width of a two-digit label per bar: this small, labels may crowd, and
    // labelRects then leaves some out.
    const int slot = fontMetrics().horizontalAdvance(QStringLiteral("88")) + 4;
    return {std::max(120, int(m_bars.size()) * slot / 2 + 40), fontMetrics().height() * 6};
}

QRect BarChart::plotRect() const
{
    // Above the plot there is a line for the title and one for the value over a full-height bar;
    // below it, a line for the labels.
    const int line = fontMetrics().height();
    const int left = fontMetrics().horizontalAdvance(QStringLiteral("100%")) / 2 + 8;
    return rect().adjusted(left, line + 8 + line, -8, -(line + 8));
}

QList<QRect> BarChart::labelRects() const
{
    QList<QRect> rects;
    const QRect plot = plotRect();
    const double slot = m_bars.isEmpty() ? 0 : double(plot.width()) / m_bars.size();
    const int line = fontMetrics().height();
    const int gap = fontMetrics().horizontalAdvance(QLatin1Char('0')) / 2;
    // The lowest int lets the first label through wherever it falls. With slots of 10, the plot at
    // 20, labels 7 wide and a gap of 4, the first spans 22 to 28 and free becomes 33; the second
    // would begin at 32 and is left out, the third begins at 42 and is drawn.
    int free = std::numeric_limits<int>::min(); // where the next label may begin
    for (int i = 0; i < m_bars.size(); ++i) {
        const int width = fontMetrics().horizontalAdvance(m_bars[i].label);
        const int centre = int(plot.left() + slot * i + slot / 2);
        const QRect label(centre - width / 2, plot.bottom() + 4, width, line);
        // A label that would touch the one before is left out.
        if (label.left() < free) {
            rects << QRect();
            continue;
        }
        rects << label;
        free = label.right() + 1 + gap;
    }
    return rects;
}

QStringList BarChart::valueTexts() const
{
    QStringList texts;
    const double slot = m_bars.isEmpty() ? 0 : double(plotRect().width()) / m_bars.size();
    const int gap = fontMetrics().horizontalAdvance(QLatin1Char('0')) / 2;
    for (const Bar &bar : m_bars) {
        QString text = bar.valueText;
        // Decided bar by bar; valueRects then measures the shortened text, which may still be too
        // wide.
        if (fontMetrics().horizontalAdvance(text) + gap > slot && text.endsWith(QLatin1Char('%')))
            text.chop(1);
        texts << text;
    }
    return texts;
}

QList<QRect> BarChart::valueRects() const
{
    QList<QRect> rects;
    const QRect plot = plotRect();
    const double slot = m_bars.isEmpty() ? 0 : double(plot.width()) / m_bars.size();
    const int line = fontMetrics().height();
    const int gap = fontMetrics().horizontalAdvance(QLatin1Char('0')) / 2;
    const QStringList texts = valueTexts();
    for (int i = 0; i < m_bars.size(); ++i) {
        const Bar &bar = m_bars[i];
        const int width = fontMetrics().horizontalAdvance(texts[i]);
        // A value wider than its slot would run into its neighbours': left out (the accessible
        // description still says it).
        if (width + gap > slot) {
            rects << QRect();
            continue;
        }
        // Values beyond the scale are held to it. With a maximum of 1 and a plot 120 high, 0.75
        // gives a bar of 90, and the text ends just above it.
        const double fraction = std::clamp(bar.value / m_maximum, 0.0, 1.0);
        const int height = int(plot.height() * fraction + 0.5);
        const int centre = int(plot.left() + slot * i + slot / 2);
        rects << QRect(centre - width / 2, plot.bottom() - height - line - 2, width, line);
    }
    return rects;
}

void BarChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const int line = fontMetrics().height();
    const QRect plot = plotRect();
    painter.setPen(palette().text().color());
    painter.drawText(QRect(0, 2, width(), line), Qt::AlignCenter, m_title);
    // The title is drawn even without bars; the return also keeps the division by the number of
    // bars below from meeting zero.
    if (m_bars.isEmpty() || plot.width() <= 0 || plot.height() <= 0)
        return;

    // The scale: 0, half and full, with light lines across.
    painter.setPen(QColor(200, 200, 200));
    for (int step = 0; step <= 2; ++step) {
        const int y = plot.bottom() - plot.height() * step / 2;
        painter.drawLine(plot.left(), y, plot.right(), y);
    }
    const double slot = double(plot.width()) / m_bars.size();
    const QList<QRect> labels = labelRects();
    const QList<QRect> values = valueRects();
    const QStringList texts = valueTexts();
    for (int i = 0; i < m_bars.size(); ++i) {
        const Bar &bar = m_bars[i];
        const double fraction = std::clamp(bar.value / m_maximum, 0.0, 1.0);
        const int height = int(plot.height() * fraction + 0.5);
        // The bar takes the middle 70% of its slot, and at least 2 pixels, so that it does not
        // vanish in a narrow chart.
        const int left = plot.left() + int(slot * i + slot * 0.15);
        const int width = std::max(2, int(slot * 0.7));
        // Exactly half the maximum is not low.
        const QColor fill = m_markLow && fraction < 0.5 ? QColor(214, 69, 65) : QColor(66, 133, 244);
        painter.fillRect(QRect(left, plot.bottom() - height, width, height), fill);
        painter.setPen(palette().text().color());
        if (!labels[i].isNull())
            painter.drawText(labels[i], Qt::AlignCenter, bar.label);
        if (!values[i].isNull())
            painter.drawText(values[i], Qt::AlignCenter, texts[i]);
    }
}
