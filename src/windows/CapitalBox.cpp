#include "CapitalBox.h"

#include "Accessibility.h"

#include "Scoring.h"
#include "Look.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QWheelEvent>

CapitalBox::CapitalBox(const QString &country, const QStringList &capitals, QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setAccessibleName(country);
    lineEdit()->setAccessibleName(country);
    view()->setAccessibleName(country);
    // What the student types stays exactly as typed: nothing is completed
    // and nothing is added to the list.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setFocusPolicy(Qt::StrongFocus);
    // As long as the answer fields: whatever the student puts in, up to that
    // length, is read back whole.
    lineEdit()->setMaxLength(look::kMaxAnswerLength);
    lineEdit()->installEventFilter(this);
    addItems(capitals);
    setCurrentIndex(-1);
    setEditText(look::text(logic::kCapitalPrompt));
}

// Heard as the focus first comes to the box; not again when it comes back
// (from the open list, by Escape, it came with the heading once more).
void CapitalBox::setTaskHeading(const QString &heading)
{
    setAccessibleDescription(heading);
    lineEdit()->setAccessibleDescription(heading);
    accessibility::describeInFullOnce(lineEdit(), QString());
    accessibility::describeInFullOnce(this, QString());
}

QString CapitalBox::answer() const
{
    return currentText();
}

void CapitalBox::clearAnswer()
{
    // Setting the text, even to what the box shows, leaves it no edit to undo
    // or redo: a box whose prompt came back with Ctrl+Z would keep the typing.
    if (showsPrompt()) {
        setEditText(look::text(logic::kCapitalPrompt));
        return;
    }
    setCurrentIndex(-1);
    setEditText(QString());
}

void CapitalBox::showPopup()
{
    QComboBox::showPopup();
    accessibility::announceCurrentItem(view());
}

void CapitalBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    selectPrompt();
}

void CapitalBox::selectPrompt()
{
    if (showsPrompt())
        lineEdit()->selectAll();
}

// A click places the cursor and drops the selection that focusing made; a
// click on the prompt selects it again, unless the student dragged a selection.
bool CapitalBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && showsPrompt()
        && !lineEdit()->hasSelectedText()) {
        lineEdit()->selectAll();
    }
    return QComboBox::eventFilter(watched, event);
}

bool CapitalBox::showsPrompt() const
{
    return currentIndex() == -1 && currentText() == look::text(logic::kCapitalPrompt);
}

void CapitalBox::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}
