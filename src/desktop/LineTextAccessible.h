#pragma once

#include <QAccessibleWidget>

class QLineEdit;

// The text of a control that shows and edits it in one QLineEdit (the field
// itself, or a box's line), as a screen reader reads and edits it, on Qt's
// public interfaces only. The whole text is one attribute run: Qt's own
// field object gives a run of no characters at each offset, and Orca, which
// builds the line it speaks from those runs, read a filled field one letter
// short. Qt gives a spin box's line no text object at all.
class LineTextAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    LineTextAccessible(QWidget *widget, QAccessible::Role role);

    using QAccessibleWidget::text;

    void *interface_cast(QAccessible::InterfaceType t) override;

    QString attributes(int offset, int *startOffset, int *endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int selectionCount() const override;
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

    // The whole text as one run with no attributes: the run at an offset of
    // a text of count characters.
    static QString wholeRun(int offset, int count, int *startOffset, int *endOffset);

protected:
    // The line that shows the text; never null while the widget lives.
    virtual QLineEdit *line() const = 0;

private:
    // -2 stands for the cursor's place.
    int caretFor(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};
