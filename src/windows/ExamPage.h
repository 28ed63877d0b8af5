#pragma once

#include <QWidget>

class Countdown;
class QAbstractButton;
class QMessageBox;
class QScrollArea;

// What the part-one and part-two pages share: a fixed-size tool window at its
// own place on screen (moved and cut where a small screen cannot hold it), a
// scrolled page of absolutely placed controls, the first control focused
// whenever the window is shown, and a question before the student closes it.
class ExamPage : public QWidget {
    Q_OBJECT

public:
    // The page inside the scroll area; controls are placed on it in page coordinates.
    QWidget *page() const { return m_page; }
    QScrollArea *scrollArea() const { return m_scrollArea; }

    // Takes every answer away: at once while the window is hidden, else as
    // soon as it is, so that a screen reader never reads the page being
    // cleared while the student leaves it.
    void clearAnswers();

    // The strip above the answers that shows the time left; made on the first
    // call (only where the teacher set a time limit), before the page shows.
    Countdown *countdown();
    // Closes the question before closing, if it is open, asking nothing: the
    // time limit ends the attempt.
    void dismissQuestion();

signals:
    // The student closed the window and confirmed that the attempt ends.
    void abandonRequested();

protected:
    // windowSize is the outer size, frame included.
    ExamPage(QSize windowSize, QPoint position, QWidget *parent);

    // Fixes the page's height once its controls are placed.
    void setPageHeight(int height);
    // Set by the subclass: the control that has the focus when the page appears.
    void setFirstFocus(QWidget *widget) { m_firstFocus = widget; }

    // Empties the page's controls.
    virtual void clearControls() = 0;

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Scrolls the page so that the focused control is in sight, whole.
    void bringIntoView(QWidget *focused);
    int pageWidth() const;
    void placeOnScreen();
    QMessageBox *closeQuestion();

    QSize m_windowSize;
    QPoint m_position;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_page = nullptr;
    QWidget *m_firstFocus = nullptr;
    Countdown *m_countdown = nullptr;
    QMessageBox *m_question = nullptr; // asked by closeEvent
    QAbstractButton *m_abandon = nullptr; // its "Да"
    bool m_asking = false; // the question is open
    bool m_clearWhenHidden = false;
};
