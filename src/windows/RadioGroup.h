#pragma once

#include <QGroupBox>
#include <QStaticText>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A titled group of options in one column, of which at most one is chosen.
class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit RadioGroup(const QString &caption, const QStringList &options, QWidget *parent = nullptr);

    // The chosen option, 0..count-1, or -1 when none is chosen.
    int itemIndex() const;
    // -1 takes the choice away, leaving no option chosen.
    void setItemIndex(int index);

    QRadioButton *option(int index) const;
    // Where the caption is drawn, in the group's coordinates.
    QRectF captionRect() const { return QRectF(m_captionPos, m_caption.size()); }

protected:
    // A plain frame and a caption laid out once, and again only when the
    // title, size, font or style changes: the style's own group box shapes
    // its caption anew several times a paint and strokes a rounded frame,
    // which made up half the cost of showing a part-one page.
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeCaptionAndFrame();

    QButtonGroup *m_buttons = nullptr;
    QStaticText m_caption;
    QPoint m_captionPos;
    QRect m_frame;
};
