#include "Unit1.h"

#include "ItemBank.h"
#include "Look.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr QSize kClientSize(912, 441);
constexpr QPoint kPosition(283, 124);
constexpr QPoint kGradePos(376, 408);
constexpr int kPointsLeft = 472;

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(look::windowTitle());
    setFixedSize(kClientSize);
    move(kPosition);

    QLabel *banner = look::pictureLabel(QStringLiteral(":/assets/banner.png"), {8, 8}, {889, 185}, this);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setAccessibleName(QStringLiteral("Итоговая контрольная работа по курсу географии"));

    auto *prompt = new QLabel(QStringLiteral("Для продолжения выберите вариант:"), this);
    prompt->setObjectName(QStringLiteral("Label1"));
    prompt->setFont(look::pixelFont(look::kHeadingPixels));
    prompt->setGeometry(327, 208, 288, 20);

    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(look::text(content::ItemBank::variant(i + 1).label), this);
        button->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        button->setFont(look::pixelFont(look::kColumnCaptionPixels));
        button->setGeometry(399, 256 + 32 * i, 97, 17);
        m_variants[i] = button;
    }

    m_button = new QPushButton(QStringLiteral("Продолжить"), this);
    m_button->setObjectName(QStringLiteral("Button1"));
    m_button->setGeometry(408, 368, 90, 25);
    m_button->setAutoDefault(false);
    connect(m_button, &QPushButton::clicked, this,
            [this] { emit continueRequested(chosenVariant()); });

    QPalette red = palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_grade = new QLabel(this);
    m_grade->setObjectName(QStringLiteral("Label5"));
    m_points = new QLabel(this);
    m_points->setObjectName(QStringLiteral("Label4"));
    for (QLabel *label : {m_grade, m_points}) {
        label->setFont(look::pixelFont(look::kResultPixels));
        label->setPalette(red);
    }
    FormCreate();
}

void TForm1::FormCreate()
{
    m_points->clear();
    placeResults();
}

std::optional<int> TForm1::chosenVariant() const
{
    for (int i = 0; i < 3; ++i) {
        if (m_variants[i]->isChecked())
            return i + 1;
    }
    return std::nullopt;
}

void TForm1::setResultTexts(const QString &grade, const QString &points)
{
    m_grade->setText(grade);
    m_points->setText(points);
    placeResults();
}

// Both labels are sized to their texts on one line; the points stand at their
// place, or just past the grade where a wider font would make the two touch.
void TForm1::placeResults()
{
    m_grade->move(kGradePos);
    m_grade->adjustSize();
    const int space = m_grade->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    const int gradeEnd = kGradePos.x() + m_grade->fontMetrics().horizontalAdvance(m_grade->text());
    m_points->move(std::max(kPointsLeft, gradeEnd + space), kGradePos.y());
    m_points->adjustSize();
}

// Whenever the window comes back, the focus starts on the chosen variant (the
// first when none is), never on "Продолжить": a key that the student meant for
// the page just gone must not start a new attempt.
void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QRadioButton *focus = m_variants[0];
    for (QRadioButton *button : m_variants) {
        if (button->isChecked())
            focus = button;
    }
    focus->setFocus(Qt::OtherFocusReason);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    event->accept();
    QCoreApplication::quit();
}
