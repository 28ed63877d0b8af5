#pragma once

#include <QAccessibleWidget>

// A text that a control only shows (a caption it draws, the lines of a
// picture), as a screen reader reads it: one attribute run, with no cursor
// and nothing to select. A control gives its text and where each character
// is drawn; the rest is the same for all.
class ShownTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    ShownTextAccessible(QWidget *widget, QAccessible::Role role);

    using QAccessibleWidget::text;

    void *interface_cast(QAccessible::InterfaceType t) override;

    int characterCount() const override;
    QString text(int startOffset, int endOffset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int selectionCount() const override { return 0; }
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    void scrollToSubstring(int, int) override {}

protected:
    // The text as shown; characterRect() places each of its characters on the screen.
    virtual QString shownText() const = 0;
};
