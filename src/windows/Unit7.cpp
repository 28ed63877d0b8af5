/*
 * Builds PartTwoPage from variant 3, 50 wider than the 1220 of the other two variants.
 */
#include "Unit7.h"

#include "ItemBank.h"

namespace {

constexpr QSize kWindowSize(1270, 650);
constexpr QPoint kWindowPosition(96, 175);

} // namespace

TForm7::TForm7(QWidget *parent)
    : PartTwoPage(content::ItemBank::variant(3), kWindowSize, kWindowPosition, parent)
{
    setObjectName(QStringLiteral("Form7"));
}
