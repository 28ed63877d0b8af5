#include "Unit1.h"

#include "Accessibility.h"
#include "Countdown.h"
#include "EnterPresses.h"
#include "ItemBank.h"
#include "Look.h"
#include "Placement.h"
#include "Scoring.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

// A result label: its text is the program's alone. A style sheet's
// qproperty-text cannot set a property that is not designable.
class ResultLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText DESIGNABLE false)

public:
    using QLabel::QLabel;
};

constexpr QSize kClientSize = placement::kFixedWindowClient;
constexpr QPoint kPosition(283, 124);
constexpr QRect kBannerGeometry(8, 8, 889, 185);
constexpr const char *kBannerResource = ":/assets/banner.png";
// Where the banner picture draws its title and the three lines of its
// paragraph (tools/make_pictures.sh), measured on the picture.
constexpr QRect kBannerTitleGeometry(30, 33, 675, 28);
constexpr std::array<QRect, 3> kBannerLineGeometry{QRect(30, 83, 638, 20), QRect(29, 106, 600, 20),
                                                   QRect(29, 129, 579, 20)};
constexpr QRect kPromptGeometry(327, 208, 288, 20);
constexpr QRect kFirstVariantGeometry(399, 256, 97, 17);
constexpr int kVariantStep = 32; // from one variant button's top to the next
constexpr QRect kButtonGeometry(408, 368, 90, 25);
constexpr QPoint kGradePos(376, 408);
constexpr int kPointsLeft = 472;

// The class journal's fields, left of the variants, each on the row of a
// variant with its caption before it (a screen reader's review reads the
// window by rows: a field, its caption and the variant beside it on one);
// its notice, right of them.
constexpr int kStudentLeft = 24;
constexpr int kStudentRight = 364;
constexpr int kCaptionHeight = 18;
constexpr int kFieldHeight = 24;
constexpr int kClassWidth = 120;
constexpr int kCaptionGap = 8; // from the longer caption to the fields
constexpr QRect kNoticeGeometry(560, 240, 340, 150);
// The teacher's exam conditions, left of "Продолжить" and below the journal's fields.
constexpr QRect kConditionsGeometry(24, 348, 372, 58);
constexpr int kMissingHeight = 28; // under the fields, on the third variant's row: what is still to be written
constexpr int kOwnerRight = 368; // the owner's name ends here, before the grade
constexpr int kMaxStudentText = 60;

// A label of plain text wrapped to its rectangle.
QLabel *wrappedText(QWidget *parent, const QString &name, const QRect &geometry, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

void TForm1::startReadingBanner()
{
    look::startReadingPicture(QString::fromLatin1(kBannerResource));
}

TForm1::TForm1(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(look::windowTitle());
    setFixedSize(kClientSize);
    move(kPosition);

    QLabel *banner = look::pictureLabel(QString::fromLatin1(kBannerResource), kBannerGeometry.topLeft(),
                                         kBannerGeometry.size(), this);
    banner->setObjectName(QStringLiteral("Image1"));
    const QString title = QStringLiteral("Итоговая контрольная работа по курсу географии");
    // The banner's title and paragraph, for a screen reader's review, where
    // the picture draws them. One of its phrases is also a term of the answer
    // key, which the program never holds as one text.
    accessibility::readAsDrawn(banner, {
        {title, kBannerTitleGeometry},
        {QStringLiteral("Работа проверяет знания по экономической и социальной географии мира:"),
         kBannerLineGeometry[0]},
        {QStringLiteral("население Земли и его размещение, мировое %1 и его отрасли,").arg(QStringLiteral("хозяйство")),
         kBannerLineGeometry[1]},
        {QStringLiteral("страны и крупные регионы планеты, их место в мировой экономике."),
         kBannerLineGeometry[2]},
    });
    banner->setAccessibleName(title);

    auto *prompt = new QLabel(QStringLiteral("Для продолжения выберите вариант:"), this);
    prompt->setObjectName(QStringLiteral("Label1"));
    prompt->setFont(look::pixelFont(look::kHeadingPixels));
    prompt->setGeometry(kPromptGeometry);

    // The three buttons share a parent of their own that draws nothing: a
    // screen reader counts a button's place among its parent's children ("1 of 3").
    auto *variants = new QWidget(this);
    variants->setGeometry(kFirstVariantGeometry.adjusted(0, 0, 0, (content::kVariantCount - 1) * kVariantStep));
    for (int i = 0; i < content::kVariantCount; ++i) {
        auto *button = new QRadioButton(look::text(content::ItemBank::variant(i + 1).label), variants);
        button->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        button->setFont(look::pixelFont(look::kColumnCaptionPixels));
        button->setGeometry(QRect(QPoint(0, kVariantStep * i), kFirstVariantGeometry.size()));
        m_variants[std::size_t(i)] = button;
        connect(button, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                emit variantChosen(i + 1);
        });
    }
    // Where Windows' theme draws the indicator larger than the window was laid out for (the
    // program brought down from the system's scale to fit a small screen, Platform.h), the
    // buttons widen to their text rather than cut it.
    int variantsWidth = kFirstVariantGeometry.width();
    for (QRadioButton *button : m_variants) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect text = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        const int lacking = button->fontMetrics().horizontalAdvance(button->text()) - text.width();
        variantsWidth = std::max(variantsWidth, kFirstVariantGeometry.width() + lacking);
    }
    variants->resize(variantsWidth, variants->height());
    for (QRadioButton *button : m_variants)
        button->resize(variantsWidth, button->height());

    m_button = new QPushButton(QStringLiteral("Продолжить"), this);
    m_button->setObjectName(QStringLiteral("Button1"));
    m_button->setGeometry(kButtonGeometry);
    m_button->setAutoDefault(false);
    EnterPresses::install(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (askForMissing())
            return;
        emit continueRequested(chosenVariant());
    });

    QPalette red = palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_grade = new ResultLabel(this);
    m_grade->setObjectName(QStringLiteral("Label5"));
    m_points = new ResultLabel(this);
    m_points->setObjectName(QStringLiteral("Label4"));
    for (QLabel *label : {m_grade, m_points}) {
        label->setFont(look::pixelFont(look::kResultPixels));
        label->setPalette(red);
    }
    FormCreate();
}

void TForm1::FormCreate()
{
    placeResults();
}

std::optional<int> TForm1::chosenVariant() const
{
    for (int i = 0; i < content::kVariantCount; ++i) {
        if (m_variants[std::size_t(i)]->isChecked())
            return i + 1;
    }
    return std::nullopt;
}

void TForm1::showStudentFields()
{
    if (m_name)
        return;
    const QString nameCaption = QStringLiteral("Фамилия, имя");
    const QString classCaption = QStringLiteral("Класс");
    const QFont captionFont = look::pixelFont(look::kColumnCaptionPixels);
    const QFontMetrics captionMetrics(captionFont);
    const int fieldsLeft = kStudentLeft
        + std::max(captionMetrics.horizontalAdvance(nameCaption), captionMetrics.horizontalAdvance(classCaption))
        + kCaptionGap;
    // Centred on the row of the variant button of that index.
    const auto onRow = [](int row, int left, int width, int height) {
        const int middle = kFirstVariantGeometry.center().y() + row * kVariantStep;
        return QRect(left, middle - height / 2, width, height);
    };
    const auto field = [&](const QString &caption, const QString &labelName, const QString &name, int row,
                           int width) {
        auto *label = new QLabel(caption, this);
        label->setObjectName(labelName);
        label->setFont(captionFont);
        label->setGeometry(onRow(row, kStudentLeft, fieldsLeft - kStudentLeft, kCaptionHeight));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setGeometry(onRow(row, fieldsLeft, width, kFieldHeight));
        edit->setMaxLength(kMaxStudentText);
        edit->setAccessibleName(caption);
        label->setBuddy(edit);
        label->show();
        edit->show();
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            if (m_asked == edit && !edit->text().trimmed().isEmpty())
                askFor(nullptr);
        });
        return edit;
    };
    m_name = field(nameCaption, QStringLiteral("Label2"), QStringLiteral("Edit1"), 0, kStudentRight - fieldsLeft);
    m_class = field(classCaption, QStringLiteral("Label3"), QStringLiteral("Edit2"), 1, kClassWidth);
    // The fields come first in the Tab order, then the variants and the button.
    QWidget::setTabOrder(m_name, m_class);
    QWidget::setTabOrder(m_class, m_variants[0]);

    m_owner = new QLabel(this);
    m_owner->setObjectName(QStringLiteral("Label6"));
    m_owner->setFont(look::pixelFont(look::kResultPixels));
    m_owner->setPalette(m_grade->palette());
    m_owner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_owner->show();

    notice();

    // Level with the third variant.
    m_missing = wrappedText(this, QStringLiteral("Label10"),
                            onRow(2, fieldsLeft, kStudentRight - fieldsLeft, kMissingHeight),
                            Qt::AlignLeft | Qt::AlignVCenter);
    m_missing->setFont(look::pixelFont(look::kColumnCaptionPixels));
    m_missing->setPalette(m_grade->palette());
    m_missing->hide();
    placeResults();
}

// "Продолжить" stays a Tab stop while a field is empty: pressed, it says what
// is missing, on the window and in the field's description, which a screen
// reader reads as the focus arrives there.
bool TForm1::askForMissing()
{
    if (!m_name)
        return false;
    if (studentName().isEmpty())
        askFor(m_name);
    else if (studentClass().isEmpty())
        askFor(m_class);
    else
        askFor(nullptr);
    return m_asked != nullptr;
}

void TForm1::askFor(QLineEdit *field)
{
    const QString text = field == m_name ? QStringLiteral("Впишите фамилию и имя.")
        : field == m_class                ? QStringLiteral("Впишите класс.")
                                          : QString();
    if (m_asked && m_asked != field)
        m_asked->setAccessibleDescription(QString());
    m_asked = field;
    m_missing->setText(text);
    m_missing->setVisible(field != nullptr);
    if (!field)
        return;
    field->setAccessibleDescription(text);
    field->setFocus(Qt::OtherFocusReason);
}

QString TForm1::studentName() const
{
    return m_name ? m_name->text().trimmed() : QString();
}

QString TForm1::studentClass() const
{
    return m_class ? m_class->text().trimmed() : QString();
}

void TForm1::clearStudent()
{
    if (!m_name)
        return;
    m_name->setText(QString());
    m_class->setText(QString());
    askFor(nullptr);
}

void TForm1::setResultOwner(const QString &owner)
{
    if (!m_owner)
        return;
    m_owner->setAccessibleName(owner);
    m_owner->setToolTip(owner);
    placeResults();
}

void TForm1::fixVariant(int variant)
{
    for (int i = 0; i < content::kVariantCount; ++i) {
        m_variants[std::size_t(i)]->setChecked(i + 1 == variant);
        m_variants[std::size_t(i)]->setEnabled(i + 1 == variant);
    }
}

QLabel *TForm1::notice()
{
    if (!m_notice) {
        m_notice = wrappedText(this, QStringLiteral("Label7"), kNoticeGeometry, Qt::AlignLeft | Qt::AlignTop);
        m_notice->show();
    }
    return m_notice;
}

void TForm1::setJournalNotice(const QString &text)
{
    if (m_notice || !text.isEmpty())
        notice()->setText(text);
}

void TForm1::setConditions(const QStringList &lines)
{
    if (!m_conditions) {
        m_conditions = wrappedText(this, QStringLiteral("Label8"), kConditionsGeometry, Qt::AlignLeft | Qt::AlignTop);
        m_conditions->show();
    }
    m_conditions->setText(lines.join(QLatin1Char('\n')));
    // Heard with the button, before the student starts.
    m_button->setAccessibleDescription(lines.join(QLatin1Char(' ')));
}

void TForm1::setTimeRanOut(bool ranOut)
{
    if (!m_timeRanOut && !ranOut)
        return;
    if (!m_timeRanOut) {
        m_timeRanOut = new ResultLabel(this);
        m_timeRanOut->setObjectName(QStringLiteral("Label9"));
        m_timeRanOut->setFont(m_grade->font());
        m_timeRanOut->setPalette(m_grade->palette());
    }
    const QString suffix = QStringLiteral(". ") + conditions::timeRanOutText();
    if (!ranOut && m_grade->accessibleName().endsWith(suffix))
        m_grade->setAccessibleName(m_grade->accessibleName().chopped(suffix.size()));
    m_timeRanOut->setText(ranOut ? conditions::timeRanOutText() : QString());
    placeResults();
}

void TForm1::setResultTexts(const logic::ResultText &texts)
{
    m_grade->setText(QString::fromStdString(texts.grade));
    m_points->setText(QString::fromStdString(texts.points));
    // A screen reader reads the window's texts when it comes back, the
    // result among them, once: the grade label names the whole result (the
    // points label is left to the eye, see Accessibility.cpp). Tab reaches
    // it after the button, so that it can be heard again.
    const QString owner = m_owner ? m_owner->accessibleName() : QString();
    m_grade->setAccessibleName((owner.isEmpty() ? QString() : owner + QStringLiteral(": ")) + m_grade->text()
                               + QLatin1Char(' ') + m_points->text());
    m_grade->setFocusPolicy(Qt::TabFocus);
    placeResults();
}

// Both labels are sized to their texts on one line; the points stand at their
// place, or just past the grade where a wider font would make the two touch.
void TForm1::placeResults()
{
    // An empty label shows nothing, and a hidden one is neither a Tab stop nor
    // shown to a screen reader.
    for (QLabel *label : {m_grade, m_points})
        label->setVisible(!label->text().isEmpty());
    // Before the first result nothing is measured: the result font's first use
    // costs the start window's first paint some 0.4 ms.
    if (m_grade->isHidden() && m_points->isHidden() && !m_owner && !m_timeRanOut) {
        m_grade->move(kGradePos);
        m_points->move(kPointsLeft, kGradePos.y());
        return;
    }
    m_grade->move(kGradePos);
    m_grade->adjustSize();
    const int space = m_grade->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    const int gradeEnd = kGradePos.x() + m_grade->fontMetrics().horizontalAdvance(m_grade->text());
    m_points->move(std::max(kPointsLeft, gradeEnd + space), kGradePos.y());
    m_points->adjustSize();
    if (m_timeRanOut) {
        const int pointsEnd = m_points->x() + m_points->fontMetrics().horizontalAdvance(m_points->text());
        m_timeRanOut->move(pointsEnd + 2 * space, kGradePos.y());
        m_timeRanOut->adjustSize();
        const bool shown = !m_timeRanOut->text().isEmpty() && !m_points->text().isEmpty();
        m_timeRanOut->setVisible(shown);
        // The grade label names the whole result for a screen reader.
        const QString name = m_grade->accessibleName();
        if (shown && !name.endsWith(m_timeRanOut->text()))
            m_grade->setAccessibleName(name + QStringLiteral(". ") + m_timeRanOut->text());
    }
    if (m_owner) {
        const int height = m_grade->height();
        const int width = kOwnerRight - kStudentLeft;
        m_owner->setGeometry(kStudentLeft, kGradePos.y(), width, height);
        m_owner->setText(m_owner->fontMetrics().elidedText(
            m_owner->accessibleName().isEmpty() ? QString() : m_owner->accessibleName() + QLatin1Char(':'),
            Qt::ElideMiddle, width));
    }
}

// At its own place, or as near as a small screen allows; its inside is never cut.
// Whenever the window comes back, the focus starts on the chosen variant (the
// first when none is), never on "Продолжить": a key that the student meant for
// the page just gone must not start a new attempt.
void TForm1::showEvent(QShowEvent *event)
{
    placement::place(this, kPosition, kClientSize, placement::Size::Client, placement::Larger::KeepCorner);
    QWidget::showEvent(event);
    if (m_name && studentName().isEmpty())
        m_name->setFocus(Qt::OtherFocusReason);
    else
        m_variants[std::size_t(chosenVariant().value_or(1) - 1)]->setFocus(Qt::OtherFocusReason);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (m_closeCheck && !m_closeCheck()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

#include "Unit1.moc"
