#pragma once

#include "PartOnePage.h"

// Part one of variant 3.
class TForm6 : public PartOnePage {
    Q_OBJECT

public:
    explicit TForm6(QWidget *parent = nullptr);
};
