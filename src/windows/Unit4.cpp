#include "Unit4.h"

#include "ItemBank.h"

namespace {

const PartOneLayout kLayout = {
    "Label1",
    {320, 16},
    {8, 48},
    24,
    88,
    136,
    QStringLiteral("Продолжить"),
    QRect(328, 2176, 75, 25),
    {326, 47},
};

} // namespace

TForm4::TForm4(QWidget *parent)
    : PartOnePage(content::ItemBank::variant(2), kLayout, parent)
{
    setObjectName(QStringLiteral("Form4"));
}
