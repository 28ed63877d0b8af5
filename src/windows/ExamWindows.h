#pragma once

#include "AttemptFlow.h"
#include "ExamClock.h"
#include "ItemBank.h"
#include "InputGuard.h"

#include "JournalSettings.h"
#include "RecordOfAttempt.h"

#include <QObject>
#include <QVarLengthArray>

#include <array>
#include <memory>
#include <optional>

class ExamPage;
class PartOnePage;
class PartTwoPage;
class QTimer;
class QWidget;
class TForm1;

namespace journal {
class AttemptRecorder;
class Journal;
}

// The seven windows of the test, created once in their order, and the flow
// that switches between them. It carries out the flow's requests, and only
// the flow's: its view of the windows is private.
class ExamWindows : public QObject, private logic::FlowView {
    Q_OBJECT

public:
    enum class Pages {
        AtOnce,     // all seven windows exist once constructed
        WhenChosen, // a variant's two pages follow once it is chosen and the start window painted
    };

    explicit ExamWindows(Pages pages = Pages::AtOnce, QObject *parent = nullptr);
    ~ExamWindows() override;

    // Keeps a record of every attempt in journal, which outlives the windows;
    // before start(). Without it the program keeps nothing.
    void useJournal(journal::Journal *journal);

    // The teacher's exam conditions (a time limit, leaving the test recorded
    // with the journal on); after useJournal() and before start(). Without
    // them the windows are as they always were. clock: the attempts' clock,
    // which outlives the windows; none, the program's steady clock.
    void useTestSettings(const journal::TestSettings &settings, const logic::MonotonicClock *clock = nullptr);
    // Shows the time left, warns, and ends the attempt when no time is left.
    // Its timer calls it at each new second; tests, after stepping the clock.
    void checkTime();

    // Shows the start window; the test begins.
    void start();
    // Creates Form2 to Form7, in their order, unless they exist.
    void createPages();
    // Creates the variant's two pages unless they exist; 1 <= variant <= kVariantCount.
    void createPages(int variant);
    bool pagesCreated() const;
    bool pagesCreated(int variant) const;

    TForm1 *startWindow() const { return m_start.get(); }
    // 1 <= variant <= kVariantCount. The pages are created first where they do not exist yet.
    PartOnePage *partOne(int variant);
    PartTwoPage *partTwo(int variant);

    const logic::AttemptFlow &flow() const { return m_flow; }
    // Its second-press rule is off (0) unless set: the program sets InputGuard::studentGuardTime().
    InputGuard &inputGuard() { return m_inputGuard; }

signals:
    // The start window's first paint is done (with the pages built when chosen only).
    void startWindowPainted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *widgetFor(logic::AttemptState window);
    void variantChosen(int variant);
    bool event(QEvent *event) override;

    void showWindow(logic::AttemptState window) override;
    void hideWindow(logic::AttemptState window) override;
    void clearPage(logic::AttemptState page) override;
    void setResultTexts(const logic::ResultText &texts) override;

    bool awaitingStartPaint() const;
    void stopWatching(QObject *window);
    void expectNext(QWidget *next, QWidget *shown = nullptr);
    void settleStore(QWidget *hidden);
    void postStoreStep();
    void settleStores();

    void showJournalNotice();
    bool mayDropUnsaved();
    journal::ExamConditions conditionsOfAttempt(const QDateTime &started, bool ending);
    void attemptOver();
    ExamPage *pageShown();
    void applicationStateChanged(Qt::ApplicationState state);

    InputGuard m_inputGuard; // first in, last out: it watches every window
    std::unique_ptr<TForm1> m_start;
    std::array<std::unique_ptr<PartOnePage>, content::kVariantCount> m_partOne;
    std::array<std::unique_ptr<PartTwoPage>, content::kVariantCount> m_partTwo;
    logic::AttemptFlow m_flow{*this};
    bool m_pagesWhenChosen = false;
    bool m_startPainted = false;
    bool m_buildPosted = false; // the chosen variant's pages are to be built once events allow
    // The hidden window most likely shown next, which keeps its store whole;
    // the windows hidden since the last step, whose stores shrink; the window
    // just shown, until its first paint, when the step follows.
    QWidget *m_next = nullptr;
    QVarLengthArray<QWidget *, 4> m_hidden;
    QWidget *m_drawing = nullptr;
    bool m_storeStepPosted = false;
    journal::Journal *m_journal = nullptr;
    std::unique_ptr<journal::AttemptRecorder> m_recorder; // with the journal only

    // The exam conditions, where the teacher set them.
    logic::SteadyClock m_steadyClock;
    const logic::MonotonicClock *m_clock = &m_steadyClock;
    std::optional<logic::TimeLimit> m_limit;
    std::optional<logic::AbsenceLog> m_absences; // with the journal on, where leaving is recorded
    QTimer *m_tick = nullptr;
    QString m_conditionsProblem;
};
