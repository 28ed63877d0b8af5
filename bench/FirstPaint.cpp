#include "FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

FirstPaint::FirstPaint(QWidget *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == m_window) {
        m_seen = true;
        // A zero timer runs once the current paint pass and its flush are done.
        QTimer::singleShot(0, this, [this] {
            m_painted = true;
            emit painted();
        });
    }
    return QObject::eventFilter(watched, event);
}

void reportFirstPaintAndQuit(QWidget *window)
{
    auto *watch = new FirstPaint(window, window);
    QObject::connect(watch, &FirstPaint::painted, QCoreApplication::instance(), [] {
        std::puts("painted");
        std::fflush(stdout);
        // Kept up for a watcher that reads it as it was at its first paint.
        if (!qEnvironmentVariableIsSet("GEO_STAY_UP"))
            QCoreApplication::quit();
    });
}
