#pragma once

#include <QLabel>
#include <QStaticText>

// A label of one line of plain text, laid out once and again only when its
// text or font changes. A plain label lays its text out anew at every paint,
// which made up a third of the cost of showing a part-two page. It stays a
// QLabel for screen readers and buddies.
class TextLine : public QLabel {
    Q_OBJECT

public:
    explicit TextLine(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QStaticText m_line;
};
