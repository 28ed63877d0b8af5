#include "Unit6.h"

#include "ItemBank.h"

namespace {

const PartOneLayout kLayout = {
    "Label1",
    {320, 16},
    {8, 48},
    32,
    88,
    136,
    QStringLiteral("Продолжить"),
    QRect(328, 2176, 75, 25),
    {357, 129},
};

} // namespace

TForm6::TForm6(QWidget *parent)
    : PartOnePage(content::ItemBank::variant(3), kLayout, parent)
{
    setObjectName(QStringLiteral("Form6"));
}
