#include "CapitalBox.h"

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
    addItems(capitals);
    setCurrentIndex(-1);
    setEditText(look::text(logic::kCapitalPrompt));
}

QString CapitalBox::answer() const
{
    return currentText();
}

void CapitalBox::clearAnswer()
{
    if (currentIndex() == -1 && currentText() == look::text(logic::kCapitalPrompt))
        return;
    setCurrentIndex(-1);
    setEditText(QString());
}

void CapitalBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    if (currentIndex() == -1 && currentText() == look::text(logic::kCapitalPrompt))
        lineEdit()->selectAll();
}

void CapitalBox::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}
