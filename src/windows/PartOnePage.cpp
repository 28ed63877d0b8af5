#include "PartOnePage.h"

#include "Accessibility.h"
#include "ItemBank.h"
#include "Look.h"
#include "RadioGroup.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr QSize kWindowSize(750, 650);
constexpr QSize kGroupSize(673, 121);
constexpr QSize kLabelSize(93, 20);
constexpr QSize kHeadingSize(440, 20);
constexpr int kBottomMargin = 16;

} // namespace

PartOnePage::PartOnePage(const content::VariantContent &variant, const PartOneLayout &layout,
                         QWidget *parent)
    : ExamPage(kWindowSize, layout.windowPosition, parent)
    , m_variant(variant.number)
{
    setAccessibleName(look::text(variant.label) + QStringLiteral(", часть 1"));
    auto *label = new QLabel(look::text(variant.label), page());
    label->setObjectName(QLatin1String(layout.variantLabelName));
    label->setFont(look::pixelFont(look::kHeadingPixels));
    label->setGeometry(QRect(layout.variantLabelPos, kLabelSize));

    auto *heading = new QLabel(look::text(variant.partOneHeading), page());
    heading->setObjectName(QStringLiteral("Label11"));
    heading->setFont(look::pixelFont(look::kHeadingPixels));
    heading->setGeometry(QRect(layout.headingPos, kHeadingSize));

    int top = layout.firstGroupTop;
    for (const content::ChoiceQuestion &question : variant.questions) {
        QStringList options;
        for (std::string_view option : question.options)
            options << look::text(option);
        auto *group = new RadioGroup(look::text(question.caption), options, page());
        group->setObjectName(QStringLiteral("RadioGroup%1").arg(m_groups.size() + 1));
        group->setGeometry(QRect(QPoint(layout.groupLeft, top), kGroupSize));
        m_groups << group;
        top += layout.groupStep;
    }
    setFirstFocus(m_groups.first()->option(0));

    m_button = new QPushButton(layout.buttonCaption, page());
    m_button->setObjectName(QStringLiteral("Button1"));
    m_button->setGeometry(layout.buttonGeometry);
    m_button->setAutoDefault(false);
    accessibility::pressOnEnter(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] { emit finished(answers()); });

    setPageHeight(layout.buttonGeometry.bottom() + 1 + kBottomMargin);
}

logic::PartOneAnswers PartOnePage::answers() const
{
    logic::PartOneAnswers answers;
    for (int i = 0; i < m_groups.size(); ++i)
        answers.chosen[std::size_t(i)] = m_groups[i]->itemIndex();
    return answers;
}

void PartOnePage::clearControls()
{
    for (RadioGroup *group : m_groups)
        group->setItemIndex(logic::kNoChoice);
}
