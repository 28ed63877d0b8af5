#include "TextLine.h"

#include <QEvent>
#include <QPainter>

TextLine::TextLine(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    m_line.setTextFormat(Qt::PlainText);
    // Set here, not by QLabel's constructor: the text tells screen readers of
    // itself, and Qt makes the label's accessible object on the spot, which
    // inside QLabel's constructor would be a plain label's, not a TextLine's.
    setText(text);
}

void TextLine::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_line.prepare(QTransform(), font());
}

// QLabel::setText is not virtual, so the label's own text is the truth: the
// layout is made again whenever it no longer matches.
void TextLine::paintEvent(QPaintEvent *)
{
    if (m_line.text() != text()) {
        m_line.setText(text());
        m_line.prepare(QTransform(), font());
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawStaticText(contentsRect().topLeft(), m_line);
}
