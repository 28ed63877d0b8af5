/*
 * Hands PartOnePage the content of variant 2 and the layout values that differ per variant.
 */
#include "Unit4.h"

#include "ItemBank.h"

namespace {

// The unnamed namespace keeps this from clashing with its namesakes for variants 1 and 3.
PartOneLayout partOneLayout()
{
    PartOneLayout layout;
    layout.variantLabelName = "Label1";
    layout.groupLeft = 24;
    layout.buttonCaption = QStringLiteral("Продолжить");
    layout.buttonLeft = 328;
    layout.buttonWidth = 75;
    layout.windowPosition = QPoint(326, 47);
    return layout;
}

} // namespace

TForm4::TForm4(QWidget *parent)
    : PartOnePage(content::ItemBank::variant(2), partOneLayout(), parent)
{
    setObjectName(QStringLiteral("Form4"));
}
