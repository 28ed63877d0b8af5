#pragma once

#include "ItemBank.h"

#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace logic {
struct ResultText;
}

// The start window: the banner, the choice of a variant, and the result of
// the last attempt. Closing it ends the program.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    // Starts decoding the banner, once the application object exists, so that
    // building the window waits less for it.
    static void startReadingBanner();

    // The variant whose button is on, 1..kVariantCount, or none.
    std::optional<int> chosenVariant() const;
    void setResultTexts(const logic::ResultText &texts);
    // Label4, the points text.
    QLabel *pointsLabel() const { return m_points; }

signals:
    void continueRequested(std::optional<int> variant);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void placeResults();

    std::array<QRadioButton *, content::kVariantCount> m_variants{};
    QPushButton *m_button = nullptr;
    QLabel *m_grade = nullptr;  // Label5
    QLabel *m_points = nullptr; // Label4
};
