#pragma once

#include "PartTwoPage.h"

// Part two of variant 1.
class TForm3 : public PartTwoPage {
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);
};
