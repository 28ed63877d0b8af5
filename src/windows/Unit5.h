#pragma once

#include "PartTwoPage.h"

// Part two of variant 2.
class TForm5 : public PartTwoPage {
    Q_OBJECT

public:
    explicit TForm5(QWidget *parent = nullptr);
};
