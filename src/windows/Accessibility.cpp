#include "Accessibility.h"

#include "AccessibilityBus.h"
#include "AccessibilityControls.h"

#include "CapitalBox.h"
#include "ExamPage.h"
#include "RadioGroup.h"
#include "ShownTextAccessible.h"
#include "TextLine.h"
#include "Unit1.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include <algorithm>

namespace accessibility {

namespace {

// The start window as a dialog. Its hidden children, the result labels while
// there is no result, are not shown to a screen reader at all: Qt would list
// them as labels with no name and no text.
class StartWindowAccessible : public QAccessibleWidget {
public:
    explicit StartWindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Dialog)
    {
    }

    int childCount() const override { return int(shownChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList children = shownChildren();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index))
                                                     : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(shownChildren().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    QWidgetList shownChildren() const
    {
        QWidgetList shown;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !child->isHidden())
                shown << child;
        }
        return shown;
    }
};

// Qt gives every top-level widget the role of a plain client area, which a
// screen reader calls a "filler" and reads nothing more of. The start window
// is a dialog: Orca reads its title and its texts (the instruction, and the
// result when one is posted) when it appears. Each page is a frame named by
// its page, so that every switch says which page came up.
QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (!widget->isWindow())
        return nullptr;
    if (qobject_cast<TForm1 *>(widget))
        return new StartWindowAccessible(widget);
    if (qobject_cast<ExamPage *>(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

// An option of a question. Qt names a group box as the label of every option
// in it, so that a screen reader read the question's caption twice on
// entering the group and again at every arrow key; the caption is read once,
// as the group that the focus enters.
class OptionAccessible : public QAccessibleWidget {
public:
    explicit OptionAccessible(QRadioButton *option)
        : QAccessibleWidget(option, QAccessible::RadioButton)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->accessibleName().isEmpty() ? option()->text() : widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = option()->isChecked();
        return state;
    }

    QVector<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        const QObject *group = widget()->parentWidget();
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [group](const auto &relation) {
                                       return relation.second == QAccessible::Label && relation.first
                                           && relation.first->object() == group;
                                   }),
                    found.end());
        return found;
    }

    QStringList actionNames() const override
    {
        return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == toggleAction() || action == pressAction())
            option()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QRadioButton *option() const { return static_cast<QRadioButton *>(widget()); }
};

QAccessibleInterface *optionAccessible(const QString &className, QObject *object)
{
    auto *option = qobject_cast<QRadioButton *>(object);
    if (!option || className != QLatin1String("QRadioButton") || !qobject_cast<RadioGroup *>(option->parentWidget()))
        return nullptr;
    return new OptionAccessible(option);
}

// The control a screen reader was last told has the focus.
QPointer<QObject> announcedFocus;

// A capital box selects its prompt whenever it takes the focus, so that
// typing replaces it, and the selection goes when a capital is chosen; a
// screen reader announced each of those ("Выберите из списка selected",
// "Text unselected") on top of the box itself. Tab selects a filled field's
// text (an answer; the class journal's name and class), which the field's
// own announcement reads ("анклав selected"), just before the focus is told;
// announced besides, the text was heard twice. Its going when the focus leaves the field ("Text
// unselected", said before the next control) is not announced either.
// Selections the student makes, once the focus is in, are.
bool isFocusSelection(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::TextSelectionChanged)
        return false;
    auto *edit = qobject_cast<QLineEdit *>(event->object());
    if (!edit || !(qobject_cast<ExamPage *>(edit->window()) || qobject_cast<TForm1 *>(edit->window())))
        return false;
    const bool whole = edit->hasSelectedText() && edit->selectedText() == edit->text();
    if (qobject_cast<CapitalBox *>(edit->parentWidget()))
        return !edit->hasSelectedText() || whole;
    if (!edit->hasFocus())
        return !edit->hasSelectedText();
    return whole && announcedFocus != edit;
}

int blockDepth = 0; // EventBlockers alive
// The handler installed before the program's own: none in the program, a
// recorder in the tests.
QAccessible::UpdateHandler nextHandler = nullptr;

// Hands the event on to the platform (AT-SPI, UI Automation). Qt does so only
// when no handler is installed, and its public API has no other way there
// (the platform's own object is in Qt's private headers, which would tie the
// package to one exact Qt release); so the handler steps aside for the
// moment of the call. Whatever the platform sends on the way (Qt itself
// sends none) passes unfiltered.
void handleEvent(QAccessibleEvent *event);

void toPlatform(QAccessibleEvent *event)
{
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(handleEvent);
}

void handleEvent(QAccessibleEvent *event)
{
    if (blockDepth > 0 || isFocusSelection(event))
        return;
    if (event->type() == QAccessible::Focus)
        announcedFocus = event->object();
    if (nextHandler)
        nextHandler(event);
    else
        toPlatform(event);
    if (event->type() == QAccessible::ObjectShow)
        sayVisible(event->accessibleInterface());
}

// The start window's points label, and whose result it is (with the class
// journal). Their texts are read as part of the grade label's name, which
// says the whole result; read again on their own, a screen reader said the
// student's name twice before the grade, and its review the points twice.
class ReadWithGradeAccessible : public QAccessibleWidget {
public:
    explicit ReadWithGradeAccessible(QWidget *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

// The teacher's notice on the start window (the records waiting, with the
// journal's path; a problem of the settings). A screen reader reads a
// dialog's labels whenever it comes up, and every student heard the notice,
// a path read backslash by backslash among it, on every return to the start
// window. As the window's status bar it is still on the screen and in the
// screen reader's review, and left out of what the window says. Empty, it is
// not there for a screen reader at all (review said "status bar").
class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StatusBar)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (static_cast<const QLabel *>(widget())->text().isEmpty())
            state.invisible = true;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *startLabelAccessible(const QString &className, QObject *object)
{
    auto *label = qobject_cast<QLabel *>(object);
    if (!label || className != QLatin1String("QLabel"))
        return nullptr;
    auto *form = qobject_cast<TForm1 *>(label->parentWidget());
    if (!form)
        return nullptr;
    if (label == form->pointsLabel() || label == form->ownerLabel())
        return new ReadWithGradeAccessible(label);
    if (label == form->noticeLabel())
        return new NoticeAccessible(label);
    return nullptr;
}

// A line of a written item's prompt. The item's field is named by the whole
// prompt, and a screen reader's review shows an empty field by its name, so
// that the review read each prompt twice; the lines are left to the eye
// while the field is empty. A filled field is shown by its text, and the
// review held the answers without their prompts: then the lines are shown.
constexpr const char *kReadWithField = "geoReadWithField";

class PromptLineAccessible : public QAccessibleWidget {
public:
    explicit PromptLineAccessible(QLabel *line)
        : QAccessibleWidget(line, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const auto *field = qobject_cast<const QLineEdit *>(widget()->property(kReadWithField).value<QObject *>());
        if (field && field->text().isEmpty())
            state.invisible = true;
        return state;
    }
};

QAccessibleInterface *promptLineAccessible(const QString &className, QObject *object)
{
    auto *line = qobject_cast<TextLine *>(object);
    if (!line || className != QLatin1String("TextLine"))
        return nullptr;
    return new PromptLineAccessible(line);
}

// A picture's drawn lines, as its text: one line each, split by line feeds,
// every character placed along its line's rectangle (a share of it by its
// place in the line), so that a screen reader's review, which orders what
// it reads by where it is, reads each line where the eye finds it.
constexpr const char *kDrawnText = "geoDrawnText";
constexpr const char *kDrawnRects = "geoDrawnRects";

class DrawnTextAccessible : public ShownTextAccessible {
public:
    explicit DrawnTextAccessible(QLabel *picture)
        : ShownTextAccessible(picture, QAccessible::Graphic)
    {
    }

    // A line feed has no place: a range's rectangle is its characters'.
    QRect characterRect(int offset) const override
    {
        const QString all = shownText();
        if (offset < 0 || offset >= all.size() || all.at(offset) == QLatin1Char('\n'))
            return QRect();
        const int line = int(all.left(offset).count(QLatin1Char('\n')));
        const QVariantList rects = widget()->property(kDrawnRects).toList();
        if (line >= rects.size())
            return QRect();
        const QRect at = rects.at(line).toRect();
        const int start = int(all.lastIndexOf(QLatin1Char('\n'), offset)) + 1;
        const int end = int(all.indexOf(QLatin1Char('\n'), offset));
        const int length = (end < 0 ? int(all.size()) : end) - start;
        const int left = at.x() + at.width() * (offset - start) / length;
        const int right = at.x() + at.width() * (offset - start + 1) / length;
        return QRect(widget()->mapToGlobal(QPoint(left, at.y())), QSize(std::max(1, right - left), at.height()));
    }

protected:
    QString shownText() const override { return widget()->property(kDrawnText).toString(); }
};

QAccessibleInterface *drawnTextAccessible(const QString &className, QObject *object)
{
    auto *picture = qobject_cast<QLabel *>(object);
    if (!picture || className != QLatin1String("QLabel") || !picture->property(kDrawnText).isValid())
        return nullptr;
    return new DrawnTextAccessible(picture);
}

// Qt 5.15 and Qt 6 (up to at least 6.4.2): a scroll area's accessible
// child(index) does not check the index, and its children (the viewport and
// the visible scroll bars) drop to one when the window hides. A screen reader
// asking for the child it counted just before then crashes Qt in
// QAccessibleCache::idForObject (5.15: queryAccessibleInterface). This object
// has one child, the viewport, with the index checked. To see the fault,
// build without it and run `ctest -R screen_reader_switches`. The scroll bar
// is left to the eye: the page scrolls to the focused control by itself, and
// a screen reader's review began every page with "scroll bar 0 percent".
class PageScrollAreaAccessible : public QAccessibleWidget {
public:
    explicit PageScrollAreaAccessible(QScrollArea *area)
        : QAccessibleWidget(area, QAccessible::Client)
    {
    }

    int childCount() const override { return 1; }

    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(viewport()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == viewport() ? 0 : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!widget()->isVisible())
            return nullptr;
        QAccessibleInterface *inside = child(0);
        return inside && inside->rect().contains(x, y) ? inside : nullptr;
    }

private:
    QWidget *viewport() const { return static_cast<const QScrollArea *>(widget())->viewport(); }
};

QAccessibleInterface *pageScrollAreaAccessible(const QString &className, QObject *object)
{
    auto *area = qobject_cast<QScrollArea *>(object);
    if (className != QLatin1String("QScrollArea") || !area || !qobject_cast<ExamPage *>(area->parentWidget()))
        return nullptr;
    return new PageScrollAreaAccessible(area);
}

constexpr const char *kFullDescription = "geoFullDescription";
constexpr const char *kLaterDescription = "geoLaterDescription";

class DescribedOnce : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            // The control, and any part of it that has the focus through it
            // (a capital box's text).
            auto *control = static_cast<QWidget *>(watched);
            control->setAccessibleDescription(control->property(kLaterDescription).toString());
            for (QWidget *part : control->findChildren<QWidget *>()) {
                if (part->property(kLaterDescription).isValid())
                    part->setAccessibleDescription(part->property(kLaterDescription).toString());
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

void describeAgain(QWidget *control)
{
    const QVariant full = control->property(kFullDescription);
    if (full.isValid())
        control->setAccessibleDescription(full.toString());
}

} // namespace

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(windowAccessible);
        QAccessible::installFactory(optionAccessible);
        QAccessible::installFactory(startLabelAccessible);
        QAccessible::installFactory(promptLineAccessible);
        QAccessible::installFactory(drawnTextAccessible);
        QAccessible::installFactory(pageScrollAreaAccessible);
        QAccessible::installFactory(textFieldAccessible);
        QAccessible::installFactory(capitalBoxAccessible);
        QAccessible::installFactory(questionAccessible);
        nextHandler = QAccessible::installUpdateHandler(handleEvent);
        return true;
    }();
    Q_UNUSED(installed);
}

EventBlocker::EventBlocker()
{
    ++blockDepth;
}

EventBlocker::~EventBlocker()
{
    --blockDepth;
}

void announceCurrentItem(QAbstractItemView *list)
{
    const QModelIndex current = list->currentIndex();
    if (!current.isValid() || !QAccessible::isActive())
        return;
    // As QListView says it when the current item changes: the list, with the
    // item's row as its child.
    QAccessibleEvent event(list, QAccessible::Focus);
    event.setChild(current.row());
    QAccessible::updateAccessibility(&event);
}

void readWithField(QLabel *promptLine, QWidget *field)
{
    promptLine->setProperty(kReadWithField, QVariant::fromValue(static_cast<QObject *>(field)));
}

void readAsDrawn(QLabel *picture, const QVector<DrawnLine> &lines)
{
    QStringList texts;
    QVariantList rects;
    for (const DrawnLine &line : lines) {
        texts << line.text;
        rects << line.at;
    }
    picture->setProperty(kDrawnRects, rects);
    picture->setProperty(kDrawnText, texts.join(QLatin1Char('\n')));
}

void describeInFullOnce(QWidget *control, const QString &later)
{
    static DescribedOnce *filter = nullptr;
    if (!filter)
        filter = new DescribedOnce(QCoreApplication::instance());
    control->setProperty(kFullDescription, control->accessibleDescription());
    control->setProperty(kLaterDescription, later);
    control->installEventFilter(filter);
}

QString spokenHeading(const QString &heading)
{
    // Ze, a full stop and a space, where a task's number stands.
    if (heading.startsWith(QStringLiteral("\u0417. ")))
        return QLatin1Char('3') + heading.mid(1);
    return heading;
}

QString spokenMark(const QString &mark, const QStringList &allMarks)
{
    const auto cyrillic = [](const QString &text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
    };
    if (!std::any_of(allMarks.begin(), allMarks.end(), cyrillic))
        return mark;
    // The Latin capitals drawn like Cyrillic ones, and those Cyrillic letters.
    static const QString latin = QStringLiteral("ABCEHKMOPTXY");
    static const QString shaped = QStringLiteral("\u0410\u0412\u0421\u0415\u041D\u041A\u041C\u041E\u0420\u0422\u0425\u0423");
    QString spoken = mark;
    for (QChar &c : spoken) {
        const int at = int(latin.indexOf(c));
        if (at >= 0)
            c = shaped.at(at);
    }
    return spoken;
}

void describeInFullAgain(QWidget *holder)
{
    describeAgain(holder);
    for (QWidget *control : holder->findChildren<QWidget *>())
        describeAgain(control);
}

} // namespace accessibility
