#include "DateBoxAccessible.h"

#include "LineTextAccessible.h"

#include <QAccessible>
#include <QDateEdit>
#include <QLineEdit>

namespace summaryaccess {

namespace {

// A date box: a spin box whose text, the date, is its value, read and edited
// as its line shows it. It has no value interface, so no number goes out
// beside the date.
class DateBoxAccessible : public LineTextAccessible {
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

protected:
    QLineEdit *line() const override { return m_line; }

private:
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

void installDateBoxes()
{
    static const bool installed = [] {
        QAccessible::installFactory(dateBoxAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace summaryaccess
