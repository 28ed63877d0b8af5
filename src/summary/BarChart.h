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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QList<Bar> m_bars;
    double m_maximum = 1;
    bool m_markLow = false;
};
