/*
 * Builds PartTwoPage from the content of variant 1 with a fixed size and position.
 */
#include "Unit3.h"

#include "ItemBank.h"

namespace {

constexpr QSize kWindowSize(1220, 650);
constexpr QPoint kWindowPosition(255, 174);

} // namespace

TForm3::TForm3(QWidget *parent)
    : PartTwoPage(content::ItemBank::variant(1), kWindowSize, kWindowPosition, parent)
{
    setObjectName(QStringLiteral("Form3"));
}
