#include "RadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFrameGap = 5; // between the caption's last line and the frame
// Around the column of options, inside the group's rectangle.
constexpr QMargins kOptionMargins(8, 4, 4, 4);

} // namespace

RadioGroup::RadioGroup(const QString &caption, const QStringList &options, QWidget *parent)
    : QGroupBox(parent)
    , m_buttons(new QButtonGroup(this))
{
    // Titled here, not by QGroupBox's constructor: Qt 5 tells a screen reader
    // of the new title at once, and the accessible object it makes for that
    // in QGroupBox's constructor is a plain group box's, kept for good.
    setTitle(caption);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kOptionMargins);
    column->setSpacing(0);
    for (int i = 0; i < options.size(); ++i) {
        auto *button = new QRadioButton(options[i], this);
        m_buttons->addButton(button, i);
        column->addWidget(button);
    }
    m_caption.setTextFormat(Qt::PlainText);
}

int RadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (QAbstractButton *button = m_buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group never lets its last checked button go.
    if (QAbstractButton *checked = m_buttons->checkedButton()) {
        m_buttons->setExclusive(false);
        checked->setChecked(false);
        m_buttons->setExclusive(true);
    }
    // Of an exclusive group only the button last focused or checked is a Tab
    // stop; with no choice left, Tab comes to the first option again, not to
    // where the previous student was.
    const QList<QAbstractButton *> buttons = m_buttons->buttons();
    for (QAbstractButton *button : buttons) {
        const Qt::FocusPolicy policy = button == m_buttons->button(0)
            ? Qt::FocusPolicy(button->focusPolicy() | Qt::TabFocus)
            : Qt::FocusPolicy(button->focusPolicy() & ~Qt::TabFocus);
        button->setFocusPolicy(policy);
    }
}

QRadioButton *RadioGroup::option(int index) const
{
    return qobject_cast<QRadioButton *>(m_buttons->button(index));
}

void RadioGroup::placeCaptionAndFrame()
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect caption = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    m_captionPos = caption.topLeft();
    // The frame below the caption, as the style draws it.
    m_frame = rect().adjusted(0, caption.bottom() + kFrameGap, 0, 0);
    m_caption.setText(title());
    m_caption.prepare(QTransform(), font());
    // The style indents the caption (Windows' by more than Fusion), and a font
    // engine's widths differ by a pixel here and there: a caption that would
    // run past the group's right edge starts that much further left.
    const int overrun = int(std::ceil(m_captionPos.x() + m_caption.size().width())) - width();
    if (overrun > 0)
        m_captionPos.setX(std::max(0, m_captionPos.x() - overrun));
}

void RadioGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    placeCaptionAndFrame();
}

void RadioGroup::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        placeCaptionAndFrame();
}

// QGroupBox::setTitle is not virtual, so the group's own title is the truth:
// caption and frame are placed again whenever it no longer matches.
void RadioGroup::paintEvent(QPaintEvent *)
{
    if (m_caption.text() != title())
        placeCaptionAndFrame();
    QPainter painter(this);
    const QColor window = palette().color(QPalette::Window);
    painter.fillRect(m_frame, window.darker(102));
    painter.setPen(window.darker(127));
    painter.drawRect(m_frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawStaticText(m_captionPos, m_caption);
}
