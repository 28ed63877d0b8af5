#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// Bars drawn with QPainter: one per value, its label under it and its value
// above it, on a scale from 0 to maximum.
class BarChart : public QWidget {
    Q_OBJECT

public:
    struct Bar {
        QString label;
        double value = 0;
        QString valueText;
    };

    explicit BarChart(QWidget *parent = nullptr);

    void setBars(const QString &title, QList<Bar> bars, double maximum);
    // Bars below half the maximum are drawn red (the items most got wrong).
    void setMarkLow(bool mark) { m_markLow = mark; update(); }
    const QList<Bar> &bars() const { return m_bars; }
    const QString &title() const { return m_title; }

    // Where the labels under the bars and the values above them are drawn at
    // the chart's size: only those that fit beside each other without
    // touching (a label that would touch the one before is left out), in the
    // chart's font at its scale. Empty rectangles for those left out.
    QList<QRect> labelRects() const;
    QList<QRect> valueRects() const;
    // The values as drawn in valueRects: a share's «%» is left out where the whole does not fit.
    QStringList valueTexts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect plotRect() const;

    QString m_title;
    QList<Bar> m_bars;
    double m_maximum = 1;
    bool m_markLow = false;
};
