#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>
#include <QVector>

class QAbstractItemView;
class QLabel;
class QPushButton;
class QWidget;

// What the windows add for screen readers.
namespace accessibility {

// Installs the program's own accessible objects (the windows' roles, the
// start window a dialog, the pages frames; the pages' scroll areas; the text
// fields and the capital boxes, AccessibilityControls.h) and its
// one update handler, which keeps back what a screen reader must not hear
// (see EventBlocker, and a capital box's prompt being selected). Call once,
// before the first window exists; later calls do nothing.
void install();

// While one lives, the program tells screen readers nothing, as a
// QSignalBlocker keeps a sender's signals back; blockers nest. The pages are
// built hidden, and every text set on them would be announced; a screen
// reader that looks at a control on such an announcement keeps it as "not
// visible" from then on, and its review keys find nothing on the page even
// when it shows. Met first when the page shows, the controls are read as
// they are.
class EventBlocker {
public:
    EventBlocker();
    ~EventBlocker();
    EventBlocker(const EventBlocker &) = delete;
    EventBlocker &operator=(const EventBlocker &) = delete;
};

// Tells a screen reader which item of an open list is highlighted. Qt 6
// says only the list when a drop-down opens ("List with 4 items") and the
// item only once the arrows move; call when the list has opened.
void announceCurrentItem(QAbstractItemView *list);

// A line of a field's prompt (a TextLine) that the field's name says in
// full: a screen reader's review reads the prompt once, as the empty field,
// and once the field is filled (review then reads its text), as the lines.
void readWithField(QLabel *promptLine, QWidget *field);

// A line of text drawn in a picture, and the rectangle it fills there.
struct DrawnLine {
    QString text;
    QRect at;
};

// A picture with text drawn in it (the start window's banner): a screen
// reader's review reads its lines as text, each where it is drawn. The
// picture stays a picture, which a screen reader does not read out when
// the window comes up. Call before the picture is named or shown: its
// object for a screen reader is made then, for the picture's life.
void readAsDrawn(QLabel *picture, const QVector<DrawnLine> &lines);

// A long description is heard in full the first time the focus reaches the
// control, and as later afterwards, once the focus has left it, until
// describeInFullAgain() for a control or page that holds it (for the next
// student). The control's description as it stands is the full one.
void describeInFullOnce(QWidget *control, const QString &later);
void describeInFullAgain(QWidget *holder);

// The test's fixed texts as a screen reader is to say them, where a drawn
// character stands for another that looks the same; what is drawn stays as
// it is. A heading numbered with the Cyrillic Ze ("З. Определите...") is
// task 3. A mark that is a Latin letter among Cyrillic ones ("A" beside
// "Б", "В", "Г") is the Cyrillic letter of that shape; marks that are all
// Latin stay Latin.
QString spokenHeading(const QString &heading);
QString spokenMark(const QString &mark, const QStringList &allMarks);

} // namespace accessibility
