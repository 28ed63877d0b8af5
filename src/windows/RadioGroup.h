#pragma once

#include <QGroupBox>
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

private:
    QButtonGroup *m_buttons = nullptr;
};
