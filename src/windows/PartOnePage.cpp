/*
 * Builds a page of single-choice questions from top to bottom: labels, one RadioGroup per
 * question, then the button, from whose place the page's height is taken. Choosing an option emits
 * answersChanged; pressing the button emits finished with the answers read from the groups at that
 * moment. A question's position in m_groups is also its position in PartOneAnswers.
 */
#include "PartOnePage.h"

#include "Accessibility.h"
#include "InputGuard.h"
#include "ItemBank.h"
#include "Look.h"
#include "RadioGroup.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr QSize kWindowSize(750, 650);
constexpr QRect kVariantLabelGeometry(320, 16, 93, 20);
constexpr QRect kHeadingGeometry(8, 48, 440, 20);
constexpr QSize kGroupSize(673, 121);
constexpr int kFirstGroupTop = 88;
// With frames 121 high this leaves 15 rows free between two questions.
constexpr int kGroupStep = 136;  // from one question's top to the next
constexpr int kButtonGap = 63;   // from the last question's frame to the button
constexpr int kButtonHeight = 25;
constexpr int kBottomMargin = 16;

} // namespace

PartOnePage::PartOnePage(const content::VariantContent &variant, const PartOneLayout &layout,
                         QWidget *parent)
    : ExamPage(kWindowSize, layout.windowPosition, parent)
{
    setAccessibleName(look::text(variant.label) + QStringLiteral(", часть 1"));
    // Said once when the page comes up, after its name: no control carries it.
    setAccessibleDescription(look::text(variant.partOneHeading));
    auto *label = new QLabel(look::text(variant.label), page());
    label->setObjectName(QLatin1String(layout.variantLabelName));
    label->setFont(look::pixelFont(look::kHeadingPixels));
    label->setGeometry(kVariantLabelGeometry);

    auto *heading = new QLabel(look::text(variant.partOneHeading), page());
    heading->setObjectName(QStringLiteral("Label11"));
    heading->setFont(look::pixelFont(look::kHeadingPixels));
    heading->setGeometry(kHeadingGeometry);

    int top = kFirstGroupTop;
    for (const content::ChoiceQuestion &question : variant.questions) {
        QStringList options;
        for (std::string_view option : question.options)
            options << look::text(option);
        auto *group = new RadioGroup(look::text(question.caption), options, page());
        // The size is read before the group is appended, so the first name ends in 1.
        group->setObjectName(QStringLiteral("RadioGroup%1").arg(m_groups.size() + 1));
        group->setGeometry(QRect(QPoint(layout.groupLeft, top), kGroupSize));
        m_groups << group;
        for (int option = 0; option < options.size(); ++option) {
            connect(group->option(option), &QRadioButton::toggled, this, [this](bool on) {
                // Moving a choice toggles two buttons, one off and one on; only the one going on
                // is reported, so a change is signalled once.
                if (on)
                    emit answersChanged();
            });
        }
        top += kGroupStep;
    }
    // QRect::bottom() is the last row inside, hence the 1. With fifteen questions the last top is
    // 88 + 14 * 136 = 1992, so this is 2113, the button starts at 2176 and the page is 2217 high.
    // first() and last() need at least one question.
    const int groupsBottom = m_groups.last()->geometry().bottom() + 1;
    setFirstFocus(m_groups.first()->option(0));

    m_button = new QPushButton(layout.buttonCaption, page());
    m_button->setObjectName(QStringLiteral("Button1"));
    m_button->setGeometry(layout.buttonLeft, groupsBottom + kButtonGap, layout.buttonWidth, kButtonHeight);
    m_button->setAutoDefault(false);
    InputGuard::pressOnEnter(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] { emit finished(answers()); });

    setPageHeight(m_button->geometry().bottom() + 1 + kBottomMargin);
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
    // Buttons only go off here, so clearing emits no answersChanged.
    for (RadioGroup *group : m_groups)
        group->setItemIndex(logic::kNoChoice);
}
