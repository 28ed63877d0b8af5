#include "DateBoxAccessible.h"

#include "LineTextAccessible.h"

#include <QAccessible>
#include <QDateEdit>
#include <QLineEdit>

namespace summaryaccess {

namespace {

// A date box: a spin box whose text, the date, is its value, read and edited
// as its line shows it. Its number is the date's day count, which follows
// every change: a screen reader hears a spin box change when its number
// does, and then says the box's text. Qt's own object gives a date box the
// number 0 for every date, and Orca said the first change only.
class DateBoxAccessible : public LineTextAccessible, public QAccessibleValueInterface {
public:
    explicit DateBoxAccessible(QDateEdit *box)
        : LineTextAccessible(box, QAccessible::SpinBox)
        , m_line(box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return m_line->text();
        return LineTextAccessible::text(t);
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return LineTextAccessible::interface_cast(t);
    }

    QVariant currentValue() const override { return box()->date().toJulianDay(); }
    void setCurrentValue(const QVariant &value) override { box()->setDate(QDate::fromJulianDay(value.toLongLong())); }
    QVariant maximumValue() const override { return box()->maximumDate().toJulianDay(); }
    QVariant minimumValue() const override { return box()->minimumDate().toJulianDay(); }
    QVariant minimumStepSize() const override { return 1; }

protected:
    QLineEdit *line() const override { return m_line; }

private:
    QDateEdit *box() const { return static_cast<QDateEdit *>(widget()); }

    QLineEdit *m_line; // the box's own, for the box's life
};

QAccessibleInterface *dateBoxAccessible(const QString &className, QObject *object)
{
    auto *box = qobject_cast<QDateEdit *>(object);
    if (!box || className != QLatin1String("QDateEdit") || !box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
        return nullptr;
    return new DateBoxAccessible(box);
}

} // namespace

void readAsDate(QDateEdit *box)
{
    static const bool installed = [] {
        QAccessible::installFactory(dateBoxAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    // Qt 5 makes its own object for a date box while the box is being built
    // (as for a spin box, which it then is), and keeps it for the box's life:
    // that one is dropped, and the next request makes the date box's.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(box);
    if (made && !dynamic_cast<DateBoxAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace summaryaccess
