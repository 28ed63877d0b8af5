#include "BarChart.h"

#include <QPainter>

#include <algorithm>

BarChart::BarChart(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BarChart::setBars(const QString &title, QList<Bar> bars, double maximum)
{
    m_title = title;
    m_bars = std::move(bars);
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
    return {std::max(200, int(m_bars.size()) * 28 + 40), 220};
}

QSize BarChart::minimumSizeHint() const
{
    return {std::max(120, int(m_bars.size()) * 14 + 40), 160};
}

void BarChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const QRect plot = rect().adjusted(36, line + 8 + line, -8, -(line + 8));
    painter.setPen(palette().text().color());
    painter.drawText(QRect(0, 2, width(), line), Qt::AlignCenter, m_title);
    if (m_bars.isEmpty() || plot.width() <= 0 || plot.height() <= 0)
        return;

    // The scale: 0, half and full, with light lines across.
    painter.setPen(QColor(200, 200, 200));
    for (int step = 0; step <= 2; ++step) {
        const int y = plot.bottom() - plot.height() * step / 2;
        painter.drawLine(plot.left(), y, plot.right(), y);
    }
    const double slot = double(plot.width()) / m_bars.size();
    for (int i = 0; i < m_bars.size(); ++i) {
        const Bar &bar = m_bars[i];
        const double fraction = std::clamp(bar.value / m_maximum, 0.0, 1.0);
        const int height = int(plot.height() * fraction + 0.5);
        const int left = plot.left() + int(slot * i + slot * 0.15);
        const int width = std::max(2, int(slot * 0.7));
        const QColor fill = m_markLow && fraction < 0.5 ? QColor(214, 69, 65) : QColor(66, 133, 244);
        painter.fillRect(QRect(left, plot.bottom() - height, width, height), fill);
        painter.setPen(palette().text().color());
        const QRect labelRect(int(plot.left() + slot * i), plot.bottom() + 4, int(slot), line);
        painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop, bar.label);
        const QRect valueRect(int(plot.left() + slot * i) - 4, plot.bottom() - height - line - 2, int(slot) + 8, line);
        if (metrics.horizontalAdvance(bar.valueText) <= valueRect.width())
            painter.drawText(valueRect, Qt::AlignHCenter | Qt::AlignBottom, bar.valueText);
    }
}
