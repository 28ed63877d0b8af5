#pragma once

#include <QObject>

class QWidget;

// Watches one window: once the first paint pass over it has finished, emits
// painted(). Painting reaches a window's widgets one by one, so it watches the
// whole application for paint events within that window.
class FirstPaint : public QObject {
    Q_OBJECT

public:
    explicit FirstPaint(QWidget *window, QObject *parent = nullptr);

    bool hasPainted() const { return m_painted; }

signals:
    void painted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window = nullptr;
    bool m_seen = false;
    bool m_painted = false;
};

// For the start-up programs: prints "painted" once the window's first paint
// pass is done, and quits the application (unless GEO_STAY_UP is set).
void reportFirstPaintAndQuit(QWidget *window);
