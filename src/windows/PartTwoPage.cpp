#include "PartTwoPage.h"

#include "Accessibility.h"
#include "InputGuard.h"
#include "CapitalBox.h"
#include "CleanSlate.h"
#include "ItemBank.h"
#include "Look.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>

namespace {

// Page coordinates of the part-two layout, top to bottom.
constexpr int kVariantLabelLeft = 584;
constexpr int kVariantLabelTop = 8;
constexpr int kHeadingLeft = 16;
constexpr int kHeadingTop = 40;
constexpr int kFirstTaskGap = 36;     // from the page's heading to the first task's heading
constexpr int kTaskHeadingLeft = 24;
constexpr int kTaskHeadingGap = 24;   // from a task's heading to its first line
constexpr int kTaskGap = 32;          // from a task's last line to the next heading
constexpr int kColumnsGap = 4;        // extra room below column captions and above the map

constexpr int kCountryCaptionLeft = 40;
constexpr int kCapitalCaptionLeft = 152;
constexpr int kCountryLeft = 48;
constexpr int kCapitalBoxLeft = 168;
constexpr QSize kCapitalBoxSize(145, 21);
constexpr int kCapitalRowStep = 40;

constexpr int kPromptLeft = 40;
constexpr int kTermStep = 32;
constexpr int kDescriptionLineStep = 24;
constexpr int kDescriptionStep = 32; // from an item's last line to the next item

constexpr int kMarkerLeft = 40;
constexpr int kMapFieldLeft = 64;
constexpr int kMapRowStep = 36;
constexpr int kMapLeft = 256;
constexpr QSize kMissingMapSize(208, 153);

constexpr QSize kFieldSize(137, 21);
constexpr QSize kMapFieldSize(145, 21);
constexpr int kFieldRaise = 8;  // a field's top stands this far above its line's top
constexpr int kFieldGap = 4;    // between the end of a prompt's text and its field

constexpr int kButtonLeft = 184;
constexpr QSize kButtonSize(75, 25);
constexpr int kBottomMargin = 16;

// The answer fields are Edit5 to Edit15, in answer order.
constexpr int kFirstFieldNumber = 5;

// The first control of a task carries the task's heading, which a screen
// reader would not otherwise reach on the way through the controls.
QString withHeading(const QString &heading, const QString &description)
{
    return description.isEmpty() ? heading : heading + QLatin1Char(' ') + description;
}

// Adds a sentence to whatever the control's accessible description says already.
void appendAccessibleDescription(QWidget *widget, const QString &sentence)
{
    const QString description = widget->accessibleDescription();
    widget->setAccessibleDescription(description.isEmpty() ? sentence
                                                           : description + QLatin1Char(' ') + sentence);
}

// Shows the item's placeholder in its empty field, and gives a screen reader
// the same hint. The field's text stays empty: the hint is never an answer.
void setPlaceholder(QLineEdit *field, const content::WrittenItem &item)
{
    if (item.placeholder.empty())
        return;
    field->setPlaceholderText(look::text(item.placeholder));
    appendAccessibleDescription(field, QStringLiteral("Форма ответа: %1.").arg(field->placeholderText()));
}

} // namespace

PartTwoPage::PartTwoPage(const content::VariantContent &variant, QSize windowSize,
                         QPoint windowPosition, QWidget *parent)
    : ExamPage(windowSize, windowPosition, parent)
{
    setAccessibleName(look::text(variant.label) + QStringLiteral(", часть 2"));
    // Said once when the page comes up, after its name: no control carries it.
    setAccessibleDescription(look::text(variant.partTwoHeading));
    using look::textLabel;
    QWidget *p = page();

    QLabel *label = textLabel(look::text(variant.label), look::kHeadingPixels,
                              {kVariantLabelLeft, kVariantLabelTop}, p);
    label->setObjectName(QStringLiteral("Label1"));
    textLabel(look::text(variant.partTwoHeading), look::kHeadingPixels, {kHeadingLeft, kHeadingTop}, p)
        ->setObjectName(QStringLiteral("Label2"));

    // Task 1: capitals.
    int top = kHeadingTop + kFirstTaskGap;
    textLabel(look::text(variant.capitalTaskHeading), look::kDefaultPixels, {kTaskHeadingLeft, top}, p);
    top += kTaskHeadingGap;
    textLabel(look::text(variant.countryColumnCaption), look::kColumnCaptionPixels,
              {kCountryCaptionLeft, top}, p);
    textLabel(look::text(variant.capitalColumnCaption), look::kColumnCaptionPixels,
              {kCapitalCaptionLeft, top}, p);
    top += kTaskHeadingGap + kColumnsGap;

    QStringList capitals;
    for (std::string_view capital : variant.capitalChoices)
        capitals << look::text(capital);
    for (const content::CapitalMatch &row : variant.capitalMatches) {
        auto *box = new CapitalBox(look::text(row.country), capitals, p);
        box->setObjectName(QStringLiteral("ComboBox%1").arg(m_capitals.size() + 1));
        box->setGeometry(QRect(QPoint(kCapitalBoxLeft, top), kCapitalBoxSize));
        QLabel *country = textLabel(look::text(row.country), look::kColumnCaptionPixels, {kCountryLeft, top}, p);
        country->move(kCountryLeft, top + (kCapitalBoxSize.height() - country->height()) / 2);
        country->setBuddy(box);
        m_capitals << box;
        top += kCapitalRowStep;
    }
    setFirstFocus(m_capitals.first());
    m_capitals.first()->setTaskHeading(look::text(variant.capitalTaskHeading));

    // Task 2: terms, one line each.
    top += kTaskGap - kCapitalRowStep + kCapitalBoxSize.height();
    textLabel(look::text(variant.termTaskHeading), look::kDefaultPixels, {kTaskHeadingLeft, top}, p);
    top += kTaskHeadingGap + kFieldRaise;
    for (const content::WrittenItem &term : variant.terms)
        top = addPromptedField(term, kPromptLeft, top, kDescriptionLineStep) + kTermStep;
    m_fields[0]->setAccessibleDescription(look::text(variant.termTaskHeading));

    // Task 3: descriptions, their lines as stored.
    top += kTaskGap - kTermStep;
    QLabel *descriptionHeading
        = textLabel(look::text(variant.descriptionTaskHeading), look::kDefaultPixels, {kTaskHeadingLeft, top}, p);
    const QString spokenDescriptionHeading = accessibility::spokenHeading(descriptionHeading->text());
    descriptionHeading->setAccessibleName(spokenDescriptionHeading);
    top += kTaskHeadingGap + kFieldRaise;
    for (const content::WrittenItem &description : variant.descriptions)
        top = addPromptedField(description, kPromptLeft, top, kDescriptionLineStep) + kDescriptionStep;
    m_fields[int(content::kTermCount)]->setAccessibleDescription(spokenDescriptionHeading);

    // Task 4: the map, with a column of marked fields to its left.
    top += kTaskGap - kDescriptionStep;
    textLabel(look::text(variant.mapTaskHeading), look::kDefaultPixels, {kTaskHeadingLeft, top}, p);
    top += kTaskHeadingGap + kColumnsGap;
    const int mapTop = top;
    QStringList marks;
    QStringList markers;
    for (const content::WrittenItem &item : variant.mapItems)
        markers << look::text(item.marker);
    for (const content::WrittenItem &item : variant.mapItems) {
        QLineEdit *field = addField(QRect(QPoint(kMapFieldLeft, top), kMapFieldSize));
        QLabel *marker = textLabel(look::text(item.marker), look::kDefaultPixels, {kMarkerLeft, top}, p);
        marker->move(kMarkerLeft, top + (kMapFieldSize.height() - marker->height()) / 2);
        const QString spokenMarker = accessibility::spokenMark(marker->text(), markers);
        marker->setAccessibleName(spokenMarker);
        // Named by its mark, not by the marker label: a screen reader would read "1." alone.
        field->setAccessibleName(QStringLiteral("Карта, метка %1").arg(spokenMarker));
        const QString where = look::text(item.markDescription);
        field->setAccessibleDescription(marks.isEmpty() ? withHeading(look::text(variant.mapTaskHeading), where)
                                                        : where);
        setPlaceholder(field, item);
        // 35 to 40 seconds of speech: in full on the first visit, then its
        // first sentence and the answer's form; the map reads them all.
        const QString form = field->placeholderText().isEmpty()
            ? QString()
            : QStringLiteral(" Форма ответа: %1.").arg(field->placeholderText());
        QString first = where.section(QStringLiteral(". "), 0, 0);
        if (!first.endsWith(QLatin1Char('.')))
            first += QLatin1Char('.');
        accessibility::describeInFullOnce(field, first + form);
        marks << QStringLiteral("Метка %1 %2").arg(spokenMarker, where);
        top += kMapRowStep;
    }
    const int rowsBottom = top - kMapRowStep + kMapFieldSize.height();
    QLabel *map = look::pictureLabel(look::text(variant.mapPicture), {kMapLeft, mapTop}, QSize(), p,
                                     kMissingMapSize);
    map->setObjectName(QStringLiteral("Image1"));
    // Names the marks only, never the countries.
    map->setAccessibleName(QStringLiteral("Карта к заданию 4"));
    map->setAccessibleDescription(marks.join(QLatin1Char(' ')));
    const int mapBottom = map->geometry().bottom() + 1;

    m_button = new QPushButton(QStringLiteral("Готово"), p);
    m_button->setObjectName(QStringLiteral("Button1"));
    m_button->setGeometry(QRect(QPoint(kButtonLeft, std::max(rowsBottom, mapBottom) + kTaskGap), kButtonSize));
    m_button->setAutoDefault(false);
    InputGuard::pressOnEnter(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] { emit finished(answers()); });

    setPageHeight(m_button->geometry().bottom() + 1 + kBottomMargin);

    // The journal hears of each answer: a capital chosen, a field left, and while typing goes on,
    // what stands every few seconds.
    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    m_typing->setInterval(kTypingReportMs);
    connect(m_typing, &QTimer::timeout, this, &PartTwoPage::answersChanged);
    for (CapitalBox *box : m_capitals)
        connect(box, qOverload<int>(&QComboBox::activated), this, &PartTwoPage::answersChanged);
    for (QLineEdit *field : m_fields) {
        connect(field, &QLineEdit::editingFinished, this, [this] {
            m_typing->stop();
            emit answersChanged();
        });
        connect(field, &QLineEdit::textEdited, this, [this] {
            if (!m_typing->isActive())
                m_typing->start();
        });
    }
}

int PartTwoPage::addPromptedField(const content::WrittenItem &item, int left, int top, int lineStep)
{
    QLabel *line = nullptr;
    QList<QLabel *> promptLines;
    QStringList lines;
    for (std::size_t i = 0; i < item.prompt.count; ++i) {
        line = look::textLabel(look::text(item.prompt.lines[i]), look::kDefaultPixels,
                               {left, top + int(i) * lineStep}, page());
        promptLines << line;
        lines << line->text();
    }
    const int lineTop = line->y();
    const int end = line->geometry().right() + 1;
    QLineEdit *field = addField(QRect(QPoint(end + kFieldGap, lineTop - kFieldRaise), kFieldSize));
    for (QLabel *promptLine : promptLines)
        accessibility::readWithField(promptLine, field);
    // A screen reader names the field by its whole prompt, from the item's
    // number on, once. No line is its label: a label would be read in place
    // of the name, and the last line alone reads from the middle.
    field->setAccessibleName(lines.join(QLatin1Char(' ')));
    return lineTop;
}

QLineEdit *PartTwoPage::addField(const QRect &geometry)
{
    auto *field = new QLineEdit(page());
    field->setObjectName(QStringLiteral("Edit%1").arg(m_fields.size() + kFirstFieldNumber));
    field->setGeometry(geometry);
    field->setMaxLength(look::kMaxAnswerLength);
    m_fields << field;
    return field;
}

// A field that loses its focus as the page goes reports nothing more.
PartTwoPage::~PartTwoPage()
{
    for (QLineEdit *field : m_fields)
        disconnect(field, nullptr, this, nullptr);
}

logic::PartTwoAnswers PartTwoPage::answers() const
{
    logic::PartTwoAnswers answers;
    for (int i = 0; i < m_capitals.size(); ++i)
        answers.capitals[std::size_t(i)] = m_capitals[i]->answer().toStdString();
    for (int i = 0; i < m_fields.size(); ++i)
        answers.written[std::size_t(i)] = m_fields[i]->text().toStdString();
    return answers;
}

void PartTwoPage::clearControls()
{
    for (CapitalBox *box : m_capitals)
        box->clearAnswer();
    for (QLineEdit *field : m_fields)
        cleanslate::emptyField(field);
    cleanslate::forgetCopiedText();
    accessibility::describeInFullAgain(this);
}
