/*
 * Builds PartTwoPage from variant 2, in variant 1's 1220 by 650 size but another position.
 */
#include "Unit5.h"

#include "ItemBank.h"

namespace {

constexpr QSize kWindowSize(1220, 650);
constexpr QPoint kWindowPosition(148, 175);

} // namespace

TForm5::TForm5(QWidget *parent)
    : PartTwoPage(content::ItemBank::variant(2), kWindowSize, kWindowPosition, parent)
{
    setObjectName(QStringLiteral("Form5"));
}
