/*
 * Hands PartOnePage the content of variant 3 with its own layout values, then names the object.
 */
#include "Unit6.h"

#include "ItemBank.h"

namespace {

PartOneLayout partOneLayout()
{
    PartOneLayout layout;
    layout.variantLabelName = "Label1";
    // Variants 1 and 2 use 24, so the group starts 8 further right here.
    layout.groupLeft = 32;
    layout.buttonCaption = QStringLiteral("Продолжить");
    layout.buttonLeft = 328;
    layout.buttonWidth = 75;
    layout.windowPosition = QPoint(357, 129);
    return layout;
}

} // namespace

TForm6::TForm6(QWidget *parent)
    : PartOnePage(content::ItemBank::variant(3), partOneLayout(), parent)
{
    setObjectName(QStringLiteral("Form6"));
}
