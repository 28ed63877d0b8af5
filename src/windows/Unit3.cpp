#include "Unit3.h"

#include "ItemBank.h"

TForm3::TForm3(QWidget *parent)
    : PartTwoPage(content::ItemBank::variant(1), QSize(1220, 650), QPoint(255, 174), parent)
{
    setObjectName(QStringLiteral("Form3"));
}
