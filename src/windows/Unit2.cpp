#include "Unit2.h"

#include "ItemBank.h"

namespace {

const PartOneLayout kLayout = {
    "Label17",
    {320, 16},
    {8, 48},
    24,
    88,
    136,
    QStringLiteral("Далее"),
    QRect(320, 2176, 73, 25),
    {299, 130},
};

} // namespace

TForm2::TForm2(QWidget *parent)
    : PartOnePage(content::ItemBank::variant(1), kLayout, parent)
{
    setObjectName(QStringLiteral("Form2"));
}
