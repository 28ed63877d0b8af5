#pragma once

#include "PartTwoPage.h"

// Part two of variant 3.
class TForm7 : public PartTwoPage {
    Q_OBJECT

public:
    explicit TForm7(QWidget *parent = nullptr);
};
