#pragma once

#include "Answers.h"
#include "ExamPage.h"

#include <QList>

class CapitalBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace content {
struct VariantContent;
struct WrittenItem;
}

// The part-two page of a variant: capitals, terms, descriptions and the map.
class PartTwoPage : public ExamPage {
    Q_OBJECT

public:
    static constexpr int kTypingReportMs = 3000;
    ~PartTwoPage() override;

    logic::PartTwoAnswers answers() const;

signals:
    void finished(const logic::PartTwoAnswers &answers);
    // A capital was chosen, a field left, or text typed (at most every
    // kTypingReportMs while typing goes on).
    void answersChanged();

protected:
    PartTwoPage(const content::VariantContent &variant, QSize windowSize, QPoint windowPosition,
                QWidget *parent);
    void clearControls() override;

private:
    // Places an item's prompt lines from the given top and its answer field
    // right after the end of the last line. Returns the last line's top.
    int addPromptedField(const content::WrittenItem &item, int left, int top, int lineStep);
    QLineEdit *addField(const QRect &geometry);

    QList<CapitalBox *> m_capitals;
    QList<QLineEdit *> m_fields;
    QPushButton *m_button = nullptr;
    QTimer *m_typing = nullptr;
};
