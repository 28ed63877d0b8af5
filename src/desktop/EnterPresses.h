#pragma once

#include <QObject>

class QPushButton;

// Enter and Return press a push button while it has the focus, as Space does
// (Qt leaves them to a dialog's default button); a held key presses it once.
// One filter serves every button.
class EnterPresses : public QObject {
    Q_OBJECT

public:
    static void install(QPushButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
