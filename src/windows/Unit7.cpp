#include "Unit7.h"

#include "ItemBank.h"

TForm7::TForm7(QWidget *parent)
    : PartTwoPage(content::ItemBank::variant(3), QSize(1270, 650), QPoint(96, 175), parent)
{
    setObjectName(QStringLiteral("Form7"));
}
