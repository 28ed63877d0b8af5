/*
 * Draws a label's text from a QStaticText filled in the constructor, so repaints can reuse its
 * layout.
 */
#include "TextLine.h"

#include <QEvent>
#include <QPainter>

TextLine::TextLine(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    m_line.setTextFormat(Qt::PlainText);
    m_line.setText(text);
}

void TextLine::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The layout depends on the font, so it is prepared again before the next paint.
    if (event->type() == QEvent::FontChange)
        m_line.prepare(QTransform(), font());
}

void TextLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawStaticText(contentsRect().topLeft(), m_line);
}
