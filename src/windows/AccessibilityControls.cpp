/*
 * Gives screen readers the accessible objects for single-line fields, capital boxes and questions.
 * Qt calls the factories at the end with the widget's class name, then with its base classes'
 * names, until one of them answers; a null leaves the widget to the next factory or name. The
 * objects keep no copy of what they report: text, state and place are read from the widget at each
 * query. A capital box finds its list and its text through Qt's own lookup, so the text inside it
 * can get its object from the field factory as well.
 */
#include "AccessibilityControls.h"

#include "CapitalBox.h"
#include "LineTextAccessible.h"
#include "RadioGroup.h"
#include "ShownTextAccessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLineEdit>

#include <cmath>

namespace accessibility {

namespace {

// A single-line field as Qt's own object shows it (role, value, states,
// text and editing), on Qt's public interfaces only.
class TextFieldAccessible : public LineTextAccessible {
public:
    explicit TextFieldAccessible(QLineEdit *field)
        : LineTextAccessible(field, QAccessible::EditableText)
    {
        // Objects connected to either of these signals are reported to a screen reader as
        // controlled by the field.
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QString text(QAccessible::Text t) const override
    {
        // Only the value comes straight from the field; an empty value, like any other kind of
        // text, is left to the base class.
        QString text = t == QAccessible::Value ? field()->text() : QString();
        if (text.isEmpty())
            text = LineTextAccessible::text(t);
        // The placeholder stands in only when the base class found no description, so it never
        // hides one.
        if (text.isEmpty() && t == QAccessible::Description)
            text = field()->placeholderText();
        return text;
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        // QLineEdit::setText() replaces the whole content, drops the undo history and emits
        // textChanged() but not textEdited().
        if (t == QAccessible::Value)
            field()->setText(text);
        else
            LineTextAccessible::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = LineTextAccessible::state();
        state.editable = true;
        // Asked at each query, so a field locked later is reported so; editable stays set beside
        // it, as it tells the kind of control.
        state.readOnly = field()->isReadOnly();
        state.selectableText = true;
        return state;
    }

protected:
    QLineEdit *line() const override { return field(); }

private:
    // The cast relies on the constructor, which takes nothing but a QLineEdit.
    QLineEdit *field() const { return static_cast<QLineEdit *>(widget()); }
};

// Qt's combo box object, with the key that opens the list.
class CapitalBoxAccessible : public QAccessibleWidget {
public:
    explicit CapitalBoxAccessible(CapitalBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }

    // The list, then the text.
    int childCount() const override { return 2; }

    // The numbering must agree with indexOfChild(): 0 is the list, 1 the text; any other index
    // gives null.
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1)
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // Children are told apart by the widget behind them, not by the interface's address; a
        // stranger gets -1.
        if (child->object() == box()->view())
            return 0;
        return child->object() == box()->lineEdit() ? 1 : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        return box()->lineEdit()->rect().contains(x, y) ? child(1) : nullptr;
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // The box is its text's focus proxy, so the text never has the focus
    // itself; Qt 6 names it the focused child all the same.
    QAccessibleInterface *focusChild() const override { return child(1); }
#endif

    QString text(QAccessible::Text t) const override
    {
        QString text;
        switch (t) {
#ifndef Q_OS_UNIX
        case QAccessible::Name:
            text = QAccessibleWidget::text(t);
            break;
#else
        case QAccessible::Name: // as Qt: on AT-SPI the name is the text, and the country its label
#endif
        case QAccessible::Value:
            text = box()->lineEdit()->text();
            break;
        case QAccessible::Accelerator:
            text = openKey();
            break;
        default:
            break;
        }
        // An empty answer falls back to Qt's. On Unix the name is the box's text, so a box that
        // clearAnswer() left empty is named by its country instead.
        return text.isEmpty() ? QAccessibleWidget::text(t) : text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        // The view sits in the popup, so it is visible only while the list is open.
        state.expanded = box()->view()->isVisible();
        return state;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    QString localizedActionDescription(const QString &action) const override
    {
        // Looked up in QComboBox's translation context, so a translation loaded for Qt's own
        // widgets serves here too.
        if (action == showMenuAction() || action == pressAction())
            return QComboBox::tr("Open the combo box selection popup");
        return QString();
    }

    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        // Both actions toggle the list. Opening goes through CapitalBox::showPopup(), which also
        // announces the highlighted capital.
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        return action == showMenuAction() || action == pressAction() ? QStringList{openKey()} : QStringList();
    }

private:
    CapitalBox *box() const { return static_cast<CapitalBox *>(widget()); }
    static QString openKey() { return QKeySequence(QStringLiteral("Alt+Down")).toString(QKeySequence::NativeText); }
};

// A question: a group named by its caption, as Qt's group box shows it, whose
// caption is also its text, at the place where it is drawn.
class QuestionAccessible : public ShownTextAccessible {
public:
    explicit QuestionAccessible(RadioGroup *group)
        : ShownTextAccessible(group, QAccessible::Grouping)
    {
    }

    // An accessible name set on the group wins over its caption. This override hides the base
    // class's other text() overloads, which the using declaration after it brings back.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return group()->title();
        return QAccessibleWidget::text(t);
    }
    using ShownTextAccessible::text;

    QRect characterRect(int offset) const override
    {
        const QString caption = group()->title();
        // The offset just past the last character has no rectangle either: a caption of 5
        // characters answers for 0 to 4.
        if (offset < 0 || offset >= caption.size())
            return QRect();
        // The caption is measured as a single line in the group's own font, so it has to be drawn
        // that way for the places to match.
        const QFontMetrics metrics(group()->font());
        const QRectF drawn = group()->captionRect();
        // A character starts where the text before it ends: with the caption drawn at x = 10 and
        // the first two characters 14 pixels wide, offset 2 starts at 24. The height is rounded
        // up, 17.2 to 18, so that no row is cut off.
        const QRect rect(int(drawn.x()) + metrics.horizontalAdvance(caption.left(offset)), int(drawn.y()),
                         metrics.horizontalAdvance(caption.mid(offset, 1)), int(std::ceil(drawn.height())));
        return QRect(group()->mapToGlobal(rect.topLeft()), rect.size());
    }

protected:
    QString shownText() const override { return group()->title(); }

private:
    RadioGroup *group() const { return static_cast<RadioGroup *>(widget()); }
};

} // namespace

QAccessibleInterface *textFieldAccessible(const QString &className, QObject *object)
{
    auto *field = qobject_cast<QLineEdit *>(object);
    // Fields with another echo mode are declined, because text() would hand out their content as
    // typed. Qt keeps the object it gets, so the mode counts as it is at the first query.
    if (!field || className != QLatin1String("QLineEdit") || field->echoMode() != QLineEdit::Normal)
        return nullptr;
    return new TextFieldAccessible(field);
}

QAccessibleInterface *capitalBoxAccessible(const QString &className, QObject *object)
{
    auto *box = qobject_cast<CapitalBox *>(object);
    // The name is compared as text: if the class is renamed and this literal is not, the factory
    // declines every box, and the compiler says nothing. The same holds for questionAccessible().
    if (!box || className != QLatin1String("CapitalBox"))
        return nullptr;
    return new CapitalBoxAccessible(box);
}

QAccessibleInterface *questionAccessible(const QString &className, QObject *object)
{
    auto *group = qobject_cast<RadioGroup *>(object);
    if (!group || className != QLatin1String("RadioGroup"))
        return nullptr;
    return new QuestionAccessible(group);
}

} // namespace accessibility
