#pragma once

#include <QScrollBar>

// A page's scroll bar, drawn by the style band by band, each band a few rows
// high. Qt's raster painter hands a fill of more rows (96 and up) to its
// thread pool in parts and waits for them: a handful of tall gradients and
// lines in every paint of the style's bar (Fusion's), all the pool's work in a
// switch of windows, and on a busy computer waiting for the pool's thread cost
// more than the drawing (half a millisecond to a millisecond and a half a
// paint). Where the pointer is over it or a button went down on it, it is
// drawn as a plain scroll bar: only the bar knows which of its parts is lit
// or pressed.
class PageScrollBar : public QScrollBar {
public:
    explicit PageScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Fewer rows of pixels than Qt's raster painter shares out among its threads.
    static constexpr int kBandRows = 64;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool m_held = false; // a mouse button went down on it and is not yet up
};
