#pragma once

#include "Answers.h"
#include "ExamPage.h"

#include <QList>

class RadioGroup;
class QPushButton;

namespace content {
struct VariantContent;
}

// Where a part-one window's own controls stand; the rest is shared.
struct PartOneLayout {
    const char *variantLabelName; // objectName of the variant's label
    QPoint variantLabelPos;
    QPoint headingPos;
    int groupLeft;
    int firstGroupTop;
    int groupStep; // from one group's top to the next
    QString buttonCaption;
    QRect buttonGeometry;
    QPoint windowPosition;
};

// The part-one page of a variant: fifteen single-choice questions.
class PartOnePage : public ExamPage {
    Q_OBJECT

public:
    logic::PartOneAnswers answers() const;

    int variant() const { return m_variant; }

signals:
    void finished(const logic::PartOneAnswers &answers);

protected:
    PartOnePage(const content::VariantContent &variant, const PartOneLayout &layout, QWidget *parent);
    void clearControls() override;

private:
    int m_variant = 0;
    QList<RadioGroup *> m_groups;
    QPushButton *m_button = nullptr;
};
