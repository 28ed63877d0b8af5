#pragma once

#include "Answers.h"
#include "ExamPage.h"

#include <QList>

class RadioGroup;
class QPushButton;

namespace content {
struct VariantContent;
}

// What differs between the three part-one windows; the rest is shared.
struct PartOneLayout {
    const char *variantLabelName = nullptr; // objectName of the variant's label
    int groupLeft = 0;                      // of every question's frame
    QString buttonCaption;
    int buttonLeft = 0;
    int buttonWidth = 0;
    QPoint windowPosition;
};

// The part-one page of a variant: fifteen single-choice questions.
class PartOnePage : public ExamPage {
    Q_OBJECT

public:
    logic::PartOneAnswers answers() const;

signals:
    void finished(const logic::PartOneAnswers &answers);
    // An option was chosen.
    void answersChanged();

protected:
    PartOnePage(const content::VariantContent &variant, const PartOneLayout &layout, QWidget *parent);
    void clearControls() override;

private:
    QList<RadioGroup *> m_groups;
    QPushButton *m_button = nullptr;
};
