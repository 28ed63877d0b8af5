#include "Unit5.h"

#include "ItemBank.h"

TForm5::TForm5(QWidget *parent)
    : PartTwoPage(content::ItemBank::variant(2), QSize(1220, 650), QPoint(148, 175), parent)
{
    setObjectName(QStringLiteral("Form5"));
}
