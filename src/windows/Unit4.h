#pragma once

#include "PartOnePage.h"

// Part one of variant 2.
class TForm4 : public PartOnePage {
    Q_OBJECT

public:
    explicit TForm4(QWidget *parent = nullptr);
};
