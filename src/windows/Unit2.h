#pragma once

#include "PartOnePage.h"

// Part one of variant 1.
class TForm2 : public PartOnePage {
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);
};
