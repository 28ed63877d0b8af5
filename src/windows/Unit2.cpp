/*
 * Hands PartOnePage the content of variant 1 with this window's own layout values, then names the
 * object.
 */
#include "Unit2.h"

#include "ItemBank.h"

namespace {

// Runs before the base is constructed, so it touches no member.
PartOneLayout partOneLayout()
{
    PartOneLayout layout;
    layout.variantLabelName = "Label17";
    layout.groupLeft = 24;
    layout.buttonCaption = QStringLiteral("Далее");
    layout.buttonLeft = 320;
    layout.buttonWidth = 73;
    layout.windowPosition = QPoint(299, 130);
    return layout;
}

} // namespace

TForm2::TForm2(QWidget *parent)
    : PartOnePage(content::ItemBank::variant(1), partOneLayout(), parent)
{
    setObjectName(QStringLiteral("Form2"));
}
