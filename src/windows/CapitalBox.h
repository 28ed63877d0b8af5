#pragma once

#include <QComboBox>

// An editable drop-down of a variant's capitals. It shows a prompt until the
// student chooses or types something, and the text it shows is the answer.
class CapitalBox : public QComboBox {
    Q_OBJECT

public:
    // A screen reader names the box, its text and its list by the country.
    CapitalBox(const QString &country, const QStringList &capitals, QWidget *parent = nullptr);

    // Read by a screen reader with the box the first time the focus comes to
    // it (for each student): the first box carries its task's heading.
    void setTaskHeading(const QString &heading);
    // Selects the prompt, if it shows, so that typing replaces it: for a box
    // given the focus while its window is not yet active, which tells it so
    // only later (keys typed the moment the page shows may come first).
    void selectPrompt();

    QString answer() const;
    // Takes the answer away. A box the student never touched keeps its
    // prompt; any other comes back empty.
    void clearAnswer();

    // A screen reader hears the highlighted capital when the list opens.
    void showPopup() override;

protected:
    // While the prompt shows, typing replaces it: the prompt is selected when
    // the box takes the focus and when the student clicks into it.
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The wheel scrolls the page, never the choice: a capital chosen and then
    // lost by scrolling would be a lost answer.
    void wheelEvent(QWheelEvent *event) override;

private:
    bool showsPrompt() const;
};
