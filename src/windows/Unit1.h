#pragma once

#include "ItemBank.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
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
    // Label6 and Label7 (see below); none while the journal is off.
    QLabel *ownerLabel() const { return m_owner; }
    QLabel *noticeLabel() const { return m_notice; }

    // The class journal's part of the window; none of it exists while the
    // journal is off. Asks "Фамилия, имя" (Edit1) and "Класс" (Edit2): both
    // are needed before "Продолжить" starts an attempt; pressed before, it
    // says in Label10 which is missing and puts the focus there.
    void showStudentFields();
    // Trimmed; empty while the journal is off.
    QString studentName() const;
    QString studentClass() const;
    // Empties both fields for the next student.
    void clearStudent();
    // Label6, before the grade: whose result the window shows; empty for none.
    void setResultOwner(const QString &owner);
    // This PC gives one variant only: it is chosen, the others are disabled.
    void fixVariant(int variant);
    // Label7, for the teacher: the records waiting, a problem of the settings.
    // With the journal off it exists only once a notice is set.
    void setJournalNotice(const QString &notice);
    // Asked before the window closes (and the program ends): false keeps it open.
    void setCloseCheck(std::function<bool()> check) { m_closeCheck = std::move(check); }

    // The teacher's exam conditions, told before "Продолжить" (Label8): the
    // time limit, that leaving the test is recorded. None of it exists
    // without them.
    void setConditions(const QStringList &lines);
    // Label9, after the points: the result shown is of an attempt that the
    // time limit ended. Until the next attempt starts or another result shows.
    void setTimeRanOut(bool ranOut);

signals:
    void continueRequested(std::optional<int> variant);
    // A variant's button was turned on, by the student or by fixVariant().
    void variantChosen(int variant);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void placeResults();
    QLabel *notice();
    bool askForMissing();
    void askFor(QLineEdit *field); // none: nothing is asked for

    std::array<QRadioButton *, content::kVariantCount> m_variants{};
    QPushButton *m_button = nullptr;
    QLabel *m_grade = nullptr;  // Label5
    QLabel *m_points = nullptr; // Label4
    QLineEdit *m_name = nullptr;  // Edit1, with the journal only
    QLineEdit *m_class = nullptr; // Edit2
    QLabel *m_owner = nullptr;    // Label6
    std::function<bool()> m_closeCheck;
    QLabel *m_notice = nullptr;   // Label7
    QLabel *m_conditions = nullptr; // Label8
    QLabel *m_timeRanOut = nullptr; // Label9
    QLabel *m_missing = nullptr;    // Label10: what "Продолжить" found missing
    QLineEdit *m_asked = nullptr;   // the field Label10 asks for
};
