/*
 * Random play on the exam windows is checked step by step against a Model of what they should
 * hold. A session builds the windows and runs attempts: choose a variant, answer part one, answer
 * part two, each through helpers that end in act(). The action given to act() changes the windows
 * and m_model together; act() then lets events settle and asks problem() for the first difference.
 * A false result travels up through the helpers with its text in m_problem, and the test function
 * turns it into a report. The random choices come from m_rng, so the order of draws is part of
 * what a seed replays.
 */
#include "AttemptFlow.h"
#include "Oracle.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

namespace {

// Looked at only between sessions and between attempts: an attempt that has begun runs to its end,
// so the final count usually passes this a little.
constexpr int kActionTarget = 20000;
constexpr int kVariants = content::kVariantCount;
constexpr int kLogTail = 40;
constexpr const char *kSeedVariable = "GEO_RANDOM_SEED";

// How often the student does what, per chance taken.
constexpr double kContinueWithoutVariant = 0.5; // at a fresh start
// Drawn for the variant on the start window and again for each question of part one.
constexpr double kChangeMind = 0.3;             // another choice before the final one
constexpr double kClosePage = 0.012;            // per question or field
constexpr double kCloseConfirmed = 0.5;
constexpr double kFinishEarly = 0.01;           // per question or field
// Drawn only after the draw for a right answer has failed. With a skill of 0.5, a question is
// skipped with chance 0.5 * 0.4 = 0.2 and answered wrongly with 0.3.
constexpr double kSkipWhenUnsure = 0.4;
constexpr double kTypedLoosely = 0.5;           // a right answer in a form the marking forgives
constexpr double kEachLooseness = 0.35;         // each way of typing it loosely, then
constexpr int kMaxNoise = 2;                    // edits before the final answer of a field
constexpr int kMinSessionAttempts = 15;
constexpr int kMaxSessionAttempts = 45;
// How often Down, then Up, is pressed to reach the ends of a capital list. It must not be smaller
// than the number of rows, or the walk in setField() would start from an unknown row.
constexpr int kListLength = 4;

enum class Where { Start, PartOne, PartTwo };

// What the test believes the windows hold, from the actions it made.
struct Model {
    // Empty only until the first choice of a session. It outlives an attempt: the start window
    // keeps its chosen button when the result is posted or the attempt is abandoned.
    std::optional<int> startChoice;
    Where where = Where::Start;
    int variant = 0;
    // Worked out when part one is handed in, because the answers it comes from are cleared in the
    // same step.
    int partOnePoints = 0;
    // The result line of the start window. It stays through the next attempt until a new result
    // replaces it or abandoning empties it.
    QString grade;
    QString points;
    // Answers are kept for each variant, not just the current one, so that a page can still be
    // compared after its attempt is over.
    std::array<oracle::Chosen, kVariants> chosen;
    std::array<oracle::Capitals, kVariants> capitals;
    std::array<oracle::Written, kVariants> written;

    // Matches windows just built: no option checked, the prompt in each capital box, and written
    // fields empty by default. A session must therefore renew the model together with the windows.
    Model()
    {
        for (int v = 0; v < kVariants; ++v) {
            chosen[std::size_t(v)].fill(oracle::kNone);
            capitals[std::size_t(v)].fill(oracle::prompt());
        }
    }

    // Variants count from 1 and the arrays from 0, so variant 3 is at index 2. The accessors do
    // that step; v must be in 1..kVariants.
    oracle::Chosen &chosenOf(int v) { return chosen[std::size_t(v - 1)]; }
    oracle::Capitals &capitalsOf(int v) { return capitals[std::size_t(v - 1)]; }
    oracle::Written &writtenOf(int v) { return written[std::size_t(v - 1)]; }
    const oracle::Chosen &chosenOf(int v) const { return chosen[std::size_t(v - 1)]; }
    const oracle::Capitals &capitalsOf(int v) const { return capitals[std::size_t(v - 1)]; }
    const oracle::Written &writtenOf(int v) const { return written[std::size_t(v - 1)]; }

    // As the program clears a page: a capital box that shows the prompt
    // keeps it; every other box and field is emptied.
    void clearPartOne(int v) { chosenOf(v).fill(oracle::kNone); }
    void clearPartTwo(int v)
    {
        // The outcome depends on the box's past: one left alone shows the prompt again in the next
        // attempt of this variant, while one that was edited starts that attempt empty.
        for (QString &box : capitalsOf(v))
            box = box == oracle::prompt() ? box : QString();
        writtenOf(v).fill(QString());
    }
};

QString stateName(const logic::AttemptState &state)
{
    switch (state.stage) {
    case logic::AttemptState::Stage::AtStart:
        return QStringLiteral("start");
    case logic::AttemptState::Stage::PartOne:
        return QStringLiteral("part one of %1").arg(state.variant);
    case logic::AttemptState::Stage::PartTwo:
        return QStringLiteral("part two of %1").arg(state.variant);
    }
    return {};
}

} // namespace

// A seeded random student drives the real windows through many attempts of
// every variant and, after each action, compares the windows and the flow
// with what it worked out itself.
class TestRandom : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void randomAttemptsAgreeWithTheOracle();

private:
    // One student action: runs it, lets the windows settle, checks.
    bool act(const QString &what, const std::function<void()> &action);
    // Compares only and changes nothing, so it can run after each action without disturbing the
    // attempt.
    QString problem() const;
    // The form the model expects to be the one shown, and the flow's state there.
    int expectedForm() const;
    logic::AttemptState expectedState() const;
    QString pageProblem(int v) const;
    QString report(const QString &problem) const;

    // Each call takes from m_rng, so adding, removing or moving one changes everything a given
    // seed does afterwards. The standard fixes the engine's numbers but not how the distributions
    // use them, so a seed may play differently with another standard library.
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    // A number in 0..n-1. n must be at least 1, since an empty range is not allowed for the
    // distribution.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    double skill();
    // 0..count-1 in a random order: the order the student takes questions or fields in.
    std::vector<int> shuffled(int count);

    bool session();
    bool attempt(bool freshStart);
    bool chooseVariant(int v);
    bool pressButton(QWidget *window, const QString &what);
    // Closes the page; returns false on a problem, sets abandoned when confirmed.
    bool closePage(QWidget *page, bool &abandoned);
    // p is the chance that a question is meant to be answered rightly. A true result with
    // abandoned set means that the attempt ended without an error but there is no page left to
    // hand in.
    bool answerPartOne(int v, double p, bool &abandoned);
    bool answerPartTwo(int v, double p, bool &abandoned);
    bool setOption(int v, int question, int option);
    bool editField(int v, int field);
    bool setField(int v, int field, const QString &text);
    QString wrongText(int v, int field);
    QString rightText(int v, int field);
    QString keyedText(int v, int field);
    QString typedLoosely(int v, int field, QString text);

    // Looks up every window and control by its objectName, once a session.
    bool findControls();
    QWidget *form(int number) const { return m_forms[std::size_t(number)]; }
    QWidget *partOne(int v) const { return form(keyed::partOneForm(v)); }
    QWidget *partTwo(int v) const { return form(keyed::partTwoForm(v)); }
    QRadioButton *option(int v, int question, int index) const;
    QComboBox *box(int v, int row) const;
    QLineEdit *edit(int v, int item) const;
    // A reference into m_model, so callers can edit the expected text in place.
    QString &modelText(int v, int field);

    // These pointers own nothing. They belong to the current session and must be looked up again
    // by findControls() once m_windows has been renewed.
    std::array<QWidget *, keyed::kFormCount + 1> m_forms{}; // by number, 1-based
    std::array<std::array<std::array<QRadioButton *, oracle::kOptions>, oracle::kQuestions>, kVariants> m_options{};
    std::array<std::array<QComboBox *, oracle::kCapitalRows>, kVariants> m_boxes{};
    std::array<std::array<QLineEdit *, oracle::kWrittenItems>, kVariants> m_edits{};
    quint64 m_seed = 0;
    std::mt19937_64 m_rng;
    std::unique_ptr<ExamWindows> m_windows;
    Model m_model;
    // Counts across sessions, as do the log and the grades below; only the windows and the model
    // start afresh.
    int m_actions = 0;
    QString m_problem;
    QStringList m_log;
    // Results posted so far, by grade, for the closing check that each grade came up.
    std::map<int, int> m_grades;
};

void TestRandom::initTestCase()
{
    driver::quietPlatformNotes();
    look::applyDefaultFont(*qApp);
    bool given = false;
    m_seed = qEnvironmentVariable(kSeedVariable).toULongLong(&given);
    // An unset variable and one that is not a decimal number that fits 64 bits both leave given
    // false, and a fresh seed is drawn.
    if (!given)
        m_seed = QRandomGenerator::global()->generate64();
    m_rng.seed(m_seed);
    // Printed before the first action, so the seed is known even if the run stops without a
    // report.
    qInfo("seed %llu (set %s to replay it)", static_cast<unsigned long long>(m_seed), kSeedVariable);
}

void TestRandom::randomAttemptsAgreeWithTheOracle()
{
    while (m_actions < kActionTarget) {
        if (session())
            continue;
        // A driver step that failed has said so already; this says where.
        if (QTest::currentTestFailed()) {
            qWarning("%s", qPrintable(report(m_problem)));
            return;
        }
        QFAIL(qPrintable(report(m_problem)));
    }
    QString grades;
    for (const auto &[grade, count] : m_grades)
        grades += QStringLiteral(" %1: %2").arg(grade).arg(count);
    qInfo("%d actions; results posted by grade:%s", m_actions, qPrintable(grades));
    // Agreement proves little about marks that were never reached, so a run passes only if each
    // grade from 2 to 5 was posted at least once.
    for (int grade = 2; grade <= 5; ++grade)
        QVERIFY2(m_grades.count(grade), qPrintable(report(QStringLiteral("grade %1 never posted").arg(grade))));
}

QString TestRandom::report(const QString &problem) const
{
    // Each arg() fills the lowest marker still open, in all its places: the seed goes into both
    // %2. The calls must therefore keep the order of the numbers.
    return QStringLiteral("%1\nseed %2 (replay with %3=%2), after action %4; the last actions:\n  %5")
        .arg(problem)
        .arg(m_seed)
        .arg(QLatin1String(kSeedVariable))
        .arg(m_actions)
        .arg(m_log.join(QStringLiteral("\n  ")));
}

// Attempts are a program's life: the windows are made anew now and then,
// so that a fresh start window (no variant chosen) comes up again.
bool TestRandom::session()
{
    m_windows = std::make_unique<ExamWindows>();
    // Reset with the windows: a model left from the last session would expect its variant, result
    // line and emptied boxes in windows that have just been built.
    m_model = Model();
    m_windows->start();
    // Must come after start() and before any action, as the helpers and problem() use the stored
    // pointers without testing them.
    if (!findControls()) {
        m_problem = QStringLiteral("a window or control is missing");
        return false;
    }
    // Keys sent before the window is active might not act as a student's would, so the first
    // action waits for it.
    if (!QTest::qWaitForWindowActive(form(1))) {
        m_problem = QStringLiteral("the start window never became active");
        return false;
    }
    m_log << QStringLiteral("-- the program starts");
    // pick(31) gives 0..30, so a session plans 15 to 45 attempts, both ends included.
    const int attempts = kMinSessionAttempts + pick(kMaxSessionAttempts - kMinSessionAttempts + 1);
    for (int i = 0; i < attempts && m_actions < kActionTarget; ++i) {
        // Only the first attempt of a session can find no variant chosen.
        if (!attempt(i == 0))
            return false;
    }
    // The old windows go before the next session builds its own. Otherwise the assignment at the
    // top would construct the new set while the old one still existed.
    m_windows.reset();
    return true;
}

double TestRandom::skill()
{
    // Many perfect or nearly perfect students, so that high grades are posted.
    const int kind = pick(20);
    // Out of 20 kinds, 0..6 (35 %) are always right, 7..11 (25 %) are right nine times in ten or
    // better, and the other 40 % range from 0.3 to 0.9.
    if (kind < 7)
        return 1.0;
    if (kind < 12)
        return std::uniform_real_distribution<double>(0.9, 1.0)(m_rng);
    return std::uniform_real_distribution<double>(0.3, 0.9)(m_rng);
}

std::vector<int> TestRandom::shuffled(int count)
{
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), m_rng);
    return order;
}

bool TestRandom::attempt(bool freshStart)
{
    QWidget *start = form(1);
    // The model stays at the start when no variant is chosen, so the check after this press
    // demands that the start window is still the only one visible.
    if (freshStart && chance(kContinueWithoutVariant)) {
        if (!pressButton(start, QStringLiteral("Продолжить without a variant")))
            return false;
    }
    // The final variant is drawn before the passing choice, which may happen to be the same one.
    const int v = 1 + pick(kVariants);
    if (chance(kChangeMind) && !chooseVariant(1 + pick(kVariants)))
        return false;
    if (!chooseVariant(v))
        return false;
    if (!pressButton(start, QStringLiteral("Продолжить")))
        return false;

    // One skill holds for both parts, so whole attempts come out good or poor and the totals
    // spread over the grades.
    const double p = skill();
    bool abandoned = false;
    if (!answerPartOne(v, p, abandoned))
        return false;
    if (!abandoned && !answerPartTwo(v, p, abandoned))
        return false;

    // The model is back at the start here, where problem() leaves the pages alone. This looks at
    // both pages of the variant just used, which must have been cleared although they are hidden,
    // whether the attempt was finished or abandoned.
    const QString dirty = pageProblem(v);
    if (!dirty.isEmpty()) {
        m_problem = QStringLiteral("after the attempt: ") + dirty;
        return false;
    }
    return true;
}

bool TestRandom::chooseVariant(int v)
{
    QWidget *start = form(1);
    const auto radio = [start](int n) {
        return driver::control<QRadioButton>(start, QStringLiteral("RadioButton%1").arg(n));
    };
    // Called inside the actions, so that the model has changed by the time act() compares.
    const auto chosen = [this, v] { m_model.startChoice = v; };
    const std::optional<int> was = m_model.startChoice;
    // Arrow keys from the chosen button move the choice one step at a time.
    if (was && *was != v && chance(0.5)) {
        radio(*was)->setFocus();
        // Each key is an action of its own and is checked alone. From variant 1 to 3 the model
        // must agree at 2 and then at 3.
        for (int n = *was; n != v;) {
            const bool down = v > n;
            n += down ? 1 : -1;
            const int now = n;
            if (!act(QStringLiteral("start: arrow %1 to variant %2").arg(down ? "down" : "up").arg(now), [&] {
                    // The key goes to the button that held the choice before this step: moving
                    // down to 2, now is 2 and the key is sent to button 1.
                    QTest::keyClick(radio(now - (down ? 1 : -1)), down ? Qt::Key_Down : Qt::Key_Up);
                    m_model.startChoice = now;
                }))
                return false;
        }
        return true;
    }
    if (chance(0.5)) {
        return act(QStringLiteral("start: click variant %1").arg(v), [&] {
            driver::click(radio(v));
            chosen();
        });
    }
    return act(QStringLiteral("start: space on variant %1").arg(v), [&] {
        radio(v)->setFocus();
        QTest::keyClick(radio(v), Qt::Key_Space);
        chosen();
    });
}

// The window's Button1, by mouse or by the space bar. The model follows the
// flow: a button moves the attempt on only when the window is the one that
// holds it.
bool TestRandom::pressButton(QWidget *window, const QString &what)
{
    // The start window and the pages all name their main button Button1, so one helper serves them
    // all.
    auto *button = driver::control<QPushButton>(window, QStringLiteral("Button1"));
    const bool mouse = chance(0.5);
    return act(what + (mouse ? QStringLiteral(" (click)") : QStringLiteral(" (space)")), [&] {
        if (mouse) {
            driver::click(button);
        } else {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
        }
        // The branch is taken from where, not from the window argument. Callers must pass the
        // window that where stands for, or the model would move on for a button that was not
        // pressed.
        Model &m = m_model;
        switch (m.where) {
        case Where::Start:
            // Without a choice nothing in the model changes, which is the expected outcome of
            // pressing too early.
            if (m.startChoice) {
                m.where = Where::PartOne;
                m.variant = *m.startChoice;
                m.partOnePoints = 0;
            }
            break;
        case Where::PartOne:
            // Marked before clearing: the next line empties the very answers the points come from.
            m.partOnePoints = oracle::partOnePoints(m.variant, m.chosenOf(m.variant));
            m.clearPartOne(m.variant);
            m.where = Where::PartTwo;
            break;
        case Where::PartTwo: {
            // The total joins the points saved from part one with part two marked now, again
            // before its answers are cleared.
            const int total = m.partOnePoints
                + oracle::partTwoPoints(m.variant, m.capitalsOf(m.variant), m.writtenOf(m.variant));
            m.grade = oracle::gradeText(total);
            m.points = oracle::pointsText(total);
            ++m_grades[oracle::grade(total)];
            m.clearPartTwo(m.variant);
            // startChoice is left alone, so the next check expects the variant's button to be
            // still on.
            m.where = Where::Start;
            m.variant = 0;
            break;
        }
        }
    });
}

bool TestRandom::closePage(QWidget *page, bool &abandoned)
{
    const bool yes = chance(kCloseConfirmed);
    // Lives outside the action, because act() compares only windows and model; what the dialog
    // asked is examined afterwards.
    driver::CloseQuestion question;
    if (!act(QStringLiteral("close %1, answer %2").arg(page->objectName(), yes ? "Да" : "Нет"), [&] {
            question = driver::closeAndAnswer(page, yes ? QStringLiteral("Да") : QStringLiteral("Нет"));
            if (yes) {
                // Both pages are cleared whichever one was closed. For a page that is already
                // clear this changes nothing, so the model needs no case for each part.
                m_model.clearPartOne(m_model.variant);
                m_model.clearPartTwo(m_model.variant);
                m_model.where = Where::Start;
                m_model.variant = 0;
                m_model.grade.clear(); // abandoning empties the result line
                m_model.points.clear();
            }
        }))
        return false;
    // Catches a page that closed without asking, a dialog that could not be answered and a
    // question with another text, which a correct final state would hide.
    if (!question.asked || !question.answered
        || !question.text.startsWith(QStringLiteral("Прервать тестирование?"))) {
        m_problem = QStringLiteral("closing %1 asked \"%2\" (asked %3, answered %4)")
                        .arg(page->objectName(), question.text)
                        .arg(question.asked)
                        .arg(question.answered);
        return false;
    }
    // Written only after the checks, so a caller that gets false cannot take it for an abandoned
    // attempt.
    abandoned = yes;
    // After "Нет" the page is the active window again, so that the keys
    // reach the answers, whatever the window manager does.
    if (!yes) {
        // act() waits for the active window too but ignores the outcome; here a page that stays
        // inactive is an error.
        if (!QTest::qWaitForWindowActive(page)) {
            m_problem = page->objectName() + QStringLiteral(" did not become active again");
            return false;
        }
    }
    return true;
}

bool TestRandom::answerPartOne(int v, double p, bool &abandoned)
{
    for (int q : shuffled(oracle::kQuestions)) {
        if (chance(kClosePage)) {
            if (!closePage(partOne(v), abandoned))
                return false;
            // The page is gone and the model is at the start, so the button at the end must not be
            // pressed.
            if (abandoned)
                return true;
        }
        // The questions not yet visited stay as they are, so pages are also handed in with gaps.
        if (chance(kFinishEarly))
            break;
        // This passing choice can be any option, the right one included. If the student then skips
        // the question it stands as the answer, and the model marks it as such.
        if (chance(kChangeMind) && !setOption(v, q, pick(oracle::kOptions)))
            return false;
        int intended = oracle::keyedOption(v, q);
        if (!chance(p)) {
            if (chance(kSkipWhenUnsure))
                continue;
            // Steps on by 1..kOptions-1 and wraps round, so it never lands on the keyed option.
            // Were there four options and the key 2, pick(3) would give 3, 0 or 1.
            intended = (intended + 1 + pick(oracle::kOptions - 1)) % oracle::kOptions;
        }
        if (!setOption(v, q, intended))
            return false;
    }
    return pressButton(partOne(v), QStringLiteral("Далее"));
}

bool TestRandom::setOption(int v, int question, int target)
{
    // Read before any action, since the actions overwrite this entry in the model.
    const int was = m_model.chosenOf(v)[std::size_t(question)];
    const QString where = QStringLiteral("part one %1, question %2: ").arg(v).arg(question + 1);
    // Arrow keys from the checked option move the check one step at a time.
    if (was != oracle::kNone && was != target && chance(0.4)) {
        option(v, question, was)->setFocus();
        for (int n = was; n != target;) {
            const bool down = target > n;
            // Keeps the option the key is sent to, as n has already moved on to the one expected
            // afterwards.
            const int from = n;
            n += down ? 1 : -1;
            const int now = n;
            if (!act(where + QStringLiteral("arrow to option %1").arg(now + 1), [&] {
                    QTest::keyClick(option(v, question, from), down ? Qt::Key_Down : Qt::Key_Up);
                    m_model.chosenOf(v)[std::size_t(question)] = now;
                }))
                return false;
        }
        return true;
    }
    const bool mouse = chance(0.5);
    return act(where + (mouse ? QStringLiteral("click") : QStringLiteral("space on")) + QStringLiteral(" option %1").arg(target + 1), [&] {
        QRadioButton *button = option(v, question, target);
        if (mouse) {
            driver::click(button);
        } else {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
        }
        m_model.chosenOf(v)[std::size_t(question)] = target;
    });
}

bool TestRandom::answerPartTwo(int v, double p, bool &abandoned)
{
    // One numbering covers the page: fields 0..kCapitalRows-1 are the capital boxes, and the
    // written items follow, item i being field kCapitalRows + i.
    for (int f : shuffled(oracle::kCapitalRows + oracle::kWrittenItems)) {
        if (chance(kClosePage)) {
            if (!closePage(partTwo(v), abandoned))
                return false;
            if (abandoned)
                return true;
        }
        if (chance(kFinishEarly))
            break;
        // pick(3) gives none, one or two edits before the answer that counts.
        for (int noise = pick(kMaxNoise + 1); noise > 0; --noise) {
            if (!editField(v, f))
                return false;
        }
        // Drawn before it is known whether it will be used. Moving it under the test below would
        // change the sequence of draws for each seed.
        QString intended = rightText(v, f);
        if (!chance(p)) {
            // Skipping leaves whatever the edits above made of the field, which need not be empty;
            // the model holds the same text and is marked on it.
            if (chance(kSkipWhenUnsure))
                continue;
            intended = wrongText(v, f);
        }
        if (!setField(v, f, intended))
            return false;
    }
    return pressButton(partTwo(v), QStringLiteral("Готово"));
}

// An answer of the sheet, as listed.
QString TestRandom::keyedText(int v, int field)
{
    if (field < oracle::kCapitalRows)
        return oracle::capital(v, field);
    const int item = field - oracle::kCapitalRows;
    // Picks one of the listed forms at random, so two calls for the same item may return different
    // right answers.
    return oracle::writtenForm(v, item, pick(oracle::formCount(v, item)));
}

QString TestRandom::rightText(int v, int field)
{
    const QString keyed = keyedText(v, field);
    return chance(kTypedLoosely) ? typedLoosely(v, field, keyed) : keyed;
}

// The answer as a student who knows it may type it: case, spaces, ё, dashes,
// Latin look-alikes, quotes and end marks, school abbreviations, a left-out
// hyphen, two right names at once, «г.» before a capital, and how a country
// and its capital are joined.
QString TestRandom::typedLoosely(int v, int field, QString text)
{
    // A tab is no key a field takes: it moves the focus.
    static const QStringList spaces = {QStringLiteral(" "), QStringLiteral("\u00A0"), QStringLiteral("  ")};
    static const QStringList dashes = {QStringLiteral("-"), QStringLiteral("\u2010"), QStringLiteral("\u2011"),
                                       QStringLiteral("\u2012"), QStringLiteral("\u2013"), QStringLiteral("\u2014"),
                                       QStringLiteral("\u2015"), QStringLiteral("\u2212")};
    // This string and the next are read in parallel: the letter at a place here has its look-alike
    // at the same place there. A letter added to one needs its partner at the same position in the
    // other.
    static const QString cyrillic = QStringLiteral("АаВСсЕеНКМОоРрТХху");
    static const QString latin = QStringLiteral("AaBCcEeHKMOoPpTXxy");
    const auto any = [this](const QStringList &list) { return list.at(pick(int(list.size()))); };

    static const QStringList cityWords = {QStringLiteral("г. "), QStringLiteral("г."), QStringLiteral("Г. "),
                                          QStringLiteral("г "), QStringLiteral("город "), QStringLiteral("столица ")};
    // The %1 takes the whole answer, so each entry must hold exactly one.
    static const QStringList quotes = {QStringLiteral("\"%1\""), QStringLiteral("«%1»"), QStringLiteral("„%1“"),
                                       QStringLiteral("'%1'"), QStringLiteral("“%1”")};
    static const QStringList endMarks = {QStringLiteral("."), QStringLiteral(".."), QStringLiteral("!"),
                                         QStringLiteral(","), QStringLiteral("…"), QStringLiteral(";"),
                                         QStringLiteral("!.")};
    // Words of the answers and what notes write for them.
    static const QList<QPair<QString, QStringList>> abbreviations = {
        {QStringLiteral("государства"), {QStringLiteral("гос-ва"), QStringLiteral("гос.")}},
        {QStringLiteral("государство"), {QStringLiteral("гос-во"), QStringLiteral("гос.")}},
        {QStringLiteral("государственная"), {QStringLiteral("гос.")}},
        {QStringLiteral("государственное"), {QStringLiteral("гос.")}},
        {QStringLiteral("международная"), {QStringLiteral("межд."), QStringLiteral("междунар.")}},
        {QStringLiteral("экономическая"), {QStringLiteral("эконом."), QStringLiteral("экон.")}},
        {QStringLiteral("саудовская"), {QStringLiteral("Сауд."), QStringLiteral("сауд.")}},
        {QStringLiteral("нтр"), {QStringLiteral("Н.Т.Р."), QStringLiteral("Н. Т. Р.")}},
    };
    // Matches whole words in either case. The two lookarounds refuse a letter on either side, so
    // the short word "нтр" is not replaced inside "центр".
    const auto word = [](const QString &w) {
        return QRegularExpression(QStringLiteral("(?<!\\p{L})") + w + QStringLiteral("(?!\\p{L})"),
                                  QRegularExpression::CaseInsensitiveOption);
    };

    // Negative for a capital box. It may be used only after a test that the field is a written
    // one, as the next line does by asking about the field first.
    const int item = field - oracle::kCapitalRows;
    const bool pair = field >= oracle::kCapitalRows && oracle::asksCountryAndCapital(v, item);
    if (field < oracle::kCapitalRows && chance(kEachLooseness))
        text = any(cityWords) + text;
    if (pair && chance(kEachLooseness)) {
        // Splits only at a hyphen with spaces around it, so a hyphenated name stays whole:
        // "Гвинея-Бисау - Бисау" gives two parts. Any other count leaves the text as listed.
        QStringList names = text.split(QStringLiteral(" - "));
        if (names.size() == 2) {
            // Put on before the swap below, so the word stays with the capital whichever name
            // comes first.
            if (chance(kEachLooseness))
                names[1] = any(cityWords) + names[1];
            const bool swapped = chance(0.5);
            if (swapped)
                names = QStringList{names[1], names[0]};
            // With the names swapped, pick(6) cannot reach the last case: capital and country
            // joined by a space alone are among the misses of wrongText().
            switch (pick(swapped ? 6 : 7)) {
            case 0:
                text = names[0] + any(spaces) + any(dashes) + any(spaces) + names[1];
                break;
            case 1:
                text = names[0] + QStringLiteral(", ") + names[1];
                break;
            case 2:
                text = names[0] + QStringLiteral(": ") + names[1];
                break;
            case 3:
                text = names[0] + (chance(0.5) ? QStringLiteral("/") : QStringLiteral(" / ")) + names[1];
                break;
            case 4:
                text = names[0] + QStringLiteral("; ") + names[1];
                break;
            case 5:
                text = names[0] + QStringLiteral(" (") + names[1] + QStringLiteral(")");
                break;
            default: // a space alone, the country first
                text = names[0] + any(spaces) + names[1];
                break;
            }
        }
    }
    if (!pair && field >= oracle::kCapitalRows) {
        // Done before the abbreviations go in, so that a hyphen in one of them, as in "гос-ва", is
        // not opened into a space.
        if (chance(kEachLooseness))
            text.replace(QLatin1Char('-'), QLatin1Char(' '));
        if (chance(kEachLooseness)) {
            for (const auto &[full, shorts] : abbreviations)
                text.replace(word(full), any(shorts));
        }
        // Two right answers of the item at once, or the term and its abbreviation.
        const QString other = keyedText(v, field);
        const auto &shortForms = keyed::sheet(v).abbreviations[std::size_t(item)];
        // An item that has abbreviations may get its short form in either order; if it has none,
        // or this draw fails, the branch below may add a second listed form.
        if (!shortForms.empty() && chance(kEachLooseness)) {
            const QString shortForm = QString::fromUtf8(shortForms[0]);
            text = chance(0.5) ? text + QStringLiteral(" (") + shortForm + QStringLiteral(")")
                               : shortForm + QStringLiteral(" (") + text + QStringLiteral(")");
        } else if (oracle::withoutForm(other) != oracle::withoutForm(text) && chance(kEachLooseness)) {
            // Reached only when the two forms still differ after withoutForm(), so the same answer
            // is not simply written twice.
            switch (pick(3)) {
            case 0:
                text = text + QStringLiteral(" (") + other + QStringLiteral(")");
                break;
            case 1:
                text = text + QStringLiteral("(") + other + QStringLiteral(")");
                break;
            default:
                text = text + QStringLiteral("/") + other;
                break;
            }
        }
    }
    if (chance(kEachLooseness))
        text = chance(0.5) ? text.toLower() : text.toUpper();
    if (chance(kEachLooseness)) {
        // Needs a text that is not empty, as pick(0) has no valid range. If the place holds a
        // space or a mark, the flip changes nothing.
        const int at = pick(int(text.size()));
        text[at] = text.at(at).isUpper() ? text.at(at).toLower() : text.at(at).toUpper();
    }
    if (chance(kEachLooseness))
        text = keyed::yoForYe(text);
    // One dash is drawn for the whole text and replaces plain hyphens only; another dash put
    // between country and capital above stays.
    if (chance(kEachLooseness))
        text.replace(QLatin1Char('-'), any(dashes));
    if (chance(kEachLooseness)) {
        // Each letter with a twin is drawn for separately, so one word may mix both alphabets.
        for (int at = 0; at < text.size(); ++at) {
            const int twin = cyrillic.indexOf(text.at(at));
            if (twin >= 0 && chance(0.5))
                text[at] = latin.at(twin);
        }
    }
    if (chance(kEachLooseness))
        text.replace(QLatin1Char(' '), any(spaces));
    // From here the text is wrapped from the inside out: quotes, then end marks, then outer
    // spaces, as in «НТР». with its full stop outside. Another order would put marks or spaces
    // inside the quotes.
    if (chance(kEachLooseness))
        text = any(quotes).arg(text);
    if (chance(kEachLooseness))
        text += any(endMarks);
    if (chance(kEachLooseness))
        text = any(spaces) + text;
    if (chance(kEachLooseness))
        text += any(spaces);
    return text;
}

// Near misses, mostly: what a student who almost knows writes.
QString TestRandom::wrongText(int v, int field)
{
    // Nothing depends on the result being wrong. The oracle marks the text the model holds, so a
    // miss that happens to be accepted still gives the right expected total.
    const QString right = keyedText(v, field);
    const int middle = int(right.size()) / 2;
    // For "Рим" the middle is 1, and the misses are "Ри", "Рима", "римь", "Риим" with its middle
    // letter doubled, and "Рим?". The question mark is not among the end marks of typedLoosely().
    QStringList misses = {right.chopped(1), right + QStringLiteral("а"), right.toLower() + QStringLiteral("ь"),
                          right.left(middle) + right.at(middle) + right.mid(middle), right + QStringLiteral("?")};
    if (field < oracle::kCapitalRows) {
        // The offset of 1..kCapitalRows-1 keeps the field's own capital out. With five rows and
        // field 3, the sums 4..7 wrap to rows 4, 0, 1 and 2.
        misses << oracle::capital(v, (field + 1 + pick(oracle::kCapitalRows - 1)) % oracle::kCapitalRows);
    } else {
        const int item = field - oracle::kCapitalRows;
        const QString other = oracle::writtenForm(v, (item + 1 + pick(oracle::kWrittenItems - 1)) % oracle::kWrittenItems, 0);
        // Another item's answer; a hedge; a right name with a wrong one.
        misses << other << right + QStringLiteral(" или ") + other << right + QStringLiteral(" (") + other + QStringLiteral(")");
        // Half of a country and its capital, or the two the wrong way round with a space alone.
        const QStringList names = right.split(QStringLiteral(" - "));
        // These are the halves and the reversed order that typedLoosely() takes care not to
        // produce.
        if (oracle::asksCountryAndCapital(v, item) && names.size() == 2)
            misses << names[0] << names[1] << names[1] + QStringLiteral(" ") + names[0];
        // An abbreviation alone.
        for (const char *shortForm : keyed::sheet(v).abbreviations[std::size_t(item)])
            misses << QString::fromUtf8(shortForm);
    }
    return misses.at(pick(int(misses.size())));
}

QString &TestRandom::modelText(int v, int field)
{
    if (field < oracle::kCapitalRows)
        return m_model.capitalsOf(v)[std::size_t(field)];
    return m_model.writtenOf(v)[std::size_t(field - oracle::kCapitalRows)];
}

// An edit that is not the last word on the field: a few letters added at
// the end, one taken away, the field emptied, something pasted at the end.
bool TestRandom::editField(int v, int field)
{
    static const QStringList pieces = {QStringLiteral("а"), QStringLiteral("ск"), QStringLiteral(" "),
                                       QStringLiteral("-"), QStringLiteral("Ё"), QStringLiteral("ия")};
    // Keys go to the combo box itself, not to its line edit. The cast gives both branches one
    // pointer type.
    QWidget *target = field < oracle::kCapitalRows ? static_cast<QWidget *>(box(v, field))
                                                   : edit(v, field - oracle::kCapitalRows);
    const QString where = QStringLiteral("part two %1, field %2: ").arg(v).arg(field + 1);
    const QString piece = pieces.at(pick(pieces.size()));
    // Refers to the model's own text, so each action below applies to it the same edit that the
    // keys make. In a box not yet touched that text is the prompt, and the edits work on it like
    // on any other.
    QString &text = modelText(v, field);
    switch (pick(4)) {
    case 0:
        return act(where + QStringLiteral("type \"%1\" at the end").arg(piece), [&] {
            target->setFocus();
            // The caret must be at the end first, because the model simply appends.
            driver::toEnd(target);
            driver::typeText(target, piece);
            text += piece;
        });
    case 1:
        return act(where + QStringLiteral("backspace at the end"), [&] {
            target->setFocus();
            driver::toEnd(target);
            QTest::keyClick(target, Qt::Key_Backspace);
            // On an empty text chop() does nothing, as Backspace does in an empty field, so no
            // special case is needed.
            text.chop(1);
        });
    case 2:
        return act(where + QStringLiteral("select all, delete"), [&] {
            target->setFocus();
            driver::selectAll(target);
            QTest::keyClick(target, Qt::Key_Delete);
            text.clear();
        });
    default:
        return act(where + QStringLiteral("paste \"%1\" at the end").arg(piece), [&] {
            target->setFocus();
            driver::toEnd(target);
            driver::paste(target, piece);
            text += piece;
        });
    }
}

bool TestRandom::setField(int v, int field, const QString &text)
{
    const QString where = QStringLiteral("part two %1, field %2: ").arg(v).arg(field + 1);
    QString &model = modelText(v, field);
    // Replaces the whole expected text, so each way of entering below must leave nothing of the
    // old content in the field.
    const auto done = [&] { model = text; };
    if (field < oracle::kCapitalRows) {
        QComboBox *capitals = box(v, field);
        // Exact and case-sensitive, so only a text equal to a row can be chosen from the list; a
        // loosely typed or wrong one gives -1 and has to be typed or pasted.
        const int row = capitals->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (row >= 0) {
            switch (pick(4)) {
            case 0:
                return act(where + QStringLiteral("choose row %1 with the mouse").arg(row + 1), [&] {
                    driver::chooseRow(capitals, row);
                    done();
                });
            case 1:
                // Down to the last row, up to the first, then down to the row:
                // the same keys reach the row from any choice or none.
                return act(where + QStringLiteral("choose row %1 with the arrow keys").arg(row + 1), [&] {
                    // For row 2 of four: four times Down ends at row 3, four times Up at row 0,
                    // and twice Down at row 2. Extra presses at either end stay there.
                    capitals->setFocus();
                    for (int i = 0; i < kListLength; ++i)
                        QTest::keyClick(capitals, Qt::Key_Down);
                    for (int i = 0; i < kListLength; ++i)
                        QTest::keyClick(capitals, Qt::Key_Up);
                    for (int i = 0; i < row; ++i)
                        QTest::keyClick(capitals, Qt::Key_Down);
                    done();
                });
            case 2:
                return act(where + QStringLiteral("choose row %1 from the list opened with F4").arg(row + 1), [&] {
                    capitals->setFocus();
                    QTest::keyClick(capitals, Qt::Key_F4);
                    // While the list is open the keys are sent to its view. Home gives a known
                    // start whatever row was current, and Return takes the row and closes the
                    // list.
                    QAbstractItemView *list = capitals->view();
                    QTest::keyClick(list, Qt::Key_Home);
                    for (int i = 0; i < row; ++i)
                        QTest::keyClick(list, Qt::Key_Down);
                    QTest::keyClick(list, Qt::Key_Return);
                    done();
                });
            // A text that is in the list is still typed or pasted in about one case of four.
            default:
                break;
            }
        }
        // Nothing is selected by hand here: the model expects the click alone to make the typed
        // text replace the prompt.
        if (model == oracle::prompt() && chance(0.5)) {
            return act(where + QStringLiteral("click into the prompt, type \"%1\"").arg(text), [&] {
                driver::click(capitals->lineEdit());
                driver::typeText(capitals, text);
                done();
            });
        }
    }
    QWidget *target = field < oracle::kCapitalRows ? static_cast<QWidget *>(box(v, field))
                                                   : edit(v, field - oracle::kCapitalRows);
    // The mouse aims at the line edit, as a click on the box as a whole could land on its arrow
    // and open the list.
    QLineEdit *line = field < oracle::kCapitalRows ? box(v, field)->lineEdit() : edit(v, field - oracle::kCapitalRows);
    if (chance(0.5)) {
        return act(where + QStringLiteral("click, select all, type \"%1\"").arg(text), [&] {
            driver::click(line);
            driver::selectAll(target);
            driver::typeText(target, text);
            done();
        });
    }
    return act(where + QStringLiteral("select all, paste \"%1\"").arg(text), [&] {
        target->setFocus();
        driver::selectAll(target);
        driver::paste(target, text);
        done();
    });
}

bool TestRandom::findControls()
{
    // The windows come first, because partOne() and partTwo() below read them from m_forms.
    for (int n = keyed::kStartForm; n <= keyed::kFormCount; ++n) {
        m_forms[std::size_t(n)] = driver::form(n);
        if (!m_forms[std::size_t(n)])
            return false;
    }
    for (int v = 1; v <= kVariants; ++v) {
        const std::size_t i = std::size_t(v - 1);
        for (int q = 0; q < oracle::kQuestions; ++q) {
            auto *group = driver::control<QWidget>(partOne(v), QStringLiteral("RadioGroup%1").arg(q + 1));
            const QList<QRadioButton *> options = group ? group->findChildren<QRadioButton *>() : QList<QRadioButton *>();
            // The exact count also protects the copy below, which writes into an array of kOptions
            // places. A missing group gives an empty list and fails here too.
            if (options.size() != oracle::kOptions)
                return false;
            // The order in which the group returns its buttons becomes the option number used by
            // the oracle and the model.
            std::copy(options.begin(), options.end(), m_options[i][std::size_t(q)].begin());
        }
        for (int row = 0; row < oracle::kCapitalRows; ++row)
            m_boxes[i][std::size_t(row)] = driver::control<QComboBox>(partTwo(v), QStringLiteral("ComboBox%1").arg(row + 1));
        for (int item = 0; item < oracle::kWrittenItems; ++item)
            m_edits[i][std::size_t(item)] = driver::control<QLineEdit>(partTwo(v), keyed::editName(item));
        if (std::count(m_boxes[i].begin(), m_boxes[i].end(), nullptr) || std::count(m_edits[i].begin(), m_edits[i].end(), nullptr))
            return false;
    }
    return true;
}

QRadioButton *TestRandom::option(int v, int question, int index) const
{
    // The variant counts from 1, the question and the option from 0. The indices are not checked.
    return m_options[std::size_t(v - 1)][std::size_t(question)][std::size_t(index)];
}

QComboBox *TestRandom::box(int v, int row) const
{
    return m_boxes[std::size_t(v - 1)][std::size_t(row)];
}

QLineEdit *TestRandom::edit(int v, int item) const
{
    return m_edits[std::size_t(v - 1)][std::size_t(item)];
}

// The only way an action may reach the windows. The action has to update m_model as well, or the
// comparison fails. It runs before this returns, so it may capture the caller's locals by
// reference.
bool TestRandom::act(const QString &what, const std::function<void()> &action)
{
    m_log << what;
    if (m_log.size() > kLogTail)
        m_log.removeFirst();
    action();
    // Delivers events that the action left queued, so the comparison sees the windows settled.
    QCoreApplication::processEvents();
    // Under a window manager a window shown becomes active a moment later;
    // the student's next keys wait for it, as a student's eyes do.
    // If it never does, the keys that follow show it.
    if (QWidget *shown = form(expectedForm()); shown->isVisible() && !shown->isActiveWindow())
        static_cast<void>(QTest::qWaitForWindowActive(shown));
    // Counted before the checks, so the number in a report includes the action that failed.
    ++m_actions;
    // Asked before comparing: when a driver step has failed, any difference in the windows is only
    // its consequence.
    if (QTest::currentTestFailed()) {
        m_problem = QStringLiteral("the step \"%1\" failed").arg(what);
        return false;
    }
    m_problem = problem();
    return m_problem.isEmpty();
}

int TestRandom::expectedForm() const
{
    switch (m_model.where) {
    case Where::PartOne:
        return keyed::partOneForm(m_model.variant);
    case Where::PartTwo:
        return keyed::partTwoForm(m_model.variant);
    case Where::Start:
        break;
    }
    return keyed::kStartForm;
}

logic::AttemptState TestRandom::expectedState() const
{
    switch (m_model.where) {
    case Where::PartOne:
        return logic::AttemptState::partOne(m_model.variant);
    case Where::PartTwo:
        return logic::AttemptState::partTwo(m_model.variant);
    case Where::Start:
        break;
    }
    return logic::AttemptState::atStart();
}

// What differs between the windows and the model; empty when they agree.
QString TestRandom::problem() const
{
    // Names are gathered in form order and compared as a list, so a missing window, a wrong one
    // and a second one left open all fail.
    QStringList visible;
    for (int n = keyed::kStartForm; n <= keyed::kFormCount; ++n) {
        if (form(n)->isVisible())
            visible << form(n)->objectName();
    }
    const int expectedForm = this->expectedForm();
    const logic::AttemptState expectedState = this->expectedState();
    if (visible != QStringList{QStringLiteral("Form%1").arg(expectedForm)})
        return QStringLiteral("visible: %1; expected Form%2 alone").arg(visible.join(QLatin1Char(' '))).arg(expectedForm);
    const logic::AttemptState state = m_windows->flow().state();
    if (!(state == expectedState))
        return QStringLiteral("the flow is at %1, the test at %2").arg(stateName(state), stateName(expectedState));

    QWidget *start = form(1);
    const QString grade = driver::control<QLabel>(start, QStringLiteral("Label5"))->text();
    const QString points = driver::control<QLabel>(start, QStringLiteral("Label4"))->text();
    // Compared during an attempt as well, so a result line that changes too early or is not
    // emptied on abandoning is noticed at that very action.
    if (grade != m_model.grade || points != m_model.points) {
        return QStringLiteral("posted \"%1\" \"%2\", expected \"%3\" \"%4\"")
            .arg(grade, points, m_model.grade, m_model.points);
    }
    for (int n = 1; n <= kVariants; ++n) {
        const bool on = driver::control<QRadioButton>(start, QStringLiteral("RadioButton%1").arg(n))->isChecked();
        // An empty startChoice equals no number, so before the first choice each button must be
        // off.
        if (on != (m_model.startChoice == n))
            return QStringLiteral("RadioButton%1 is %2").arg(n).arg(on ? "on" : "off");
    }
    // Both pages of the running variant are compared, not just the visible one: during part one,
    // part two must still be untouched, and during part two, part one must already be cleared.
    return m_model.where == Where::Start ? QString() : pageProblem(m_model.variant);
}

// Where the two pages of variant v differ from the model.
QString TestRandom::pageProblem(int v) const
{
    const Model &m = m_model;
    for (int q = 0; q < oracle::kQuestions; ++q) {
        for (int o = 0; o < oracle::kOptions; ++o) {
            const bool on = option(v, q, o)->isChecked();
            // oracle::kNone matches no option, so an unanswered question requires all its buttons
            // to be off.
            if (on != (m.chosenOf(v)[std::size_t(q)] == o))
                return QStringLiteral("%1, question %2, option %3 is %4").arg(partOne(v)->objectName()).arg(q + 1).arg(o + 1).arg(on ? "on" : "off");
        }
    }
    for (int row = 0; row < oracle::kCapitalRows; ++row) {
        const QString shown = box(v, row)->currentText();
        if (shown != m.capitalsOf(v)[std::size_t(row)])
            return QStringLiteral("%1, ComboBox%2 shows \"%3\", expected \"%4\"").arg(partTwo(v)->objectName()).arg(row + 1).arg(shown, m.capitalsOf(v)[std::size_t(row)]);
    }
    for (int item = 0; item < oracle::kWrittenItems; ++item) {
        const QString held = edit(v, item)->text();
        if (held != m.writtenOf(v)[std::size_t(item)])
            return QStringLiteral("%1, %2 holds \"%3\", expected \"%4\"").arg(partTwo(v)->objectName(), keyed::editName(item)).arg(held, m.writtenOf(v)[std::size_t(item)]);
    }
    // On a page at rest the text alone is not enough: an editable box can show an emptied text or
    // the prompt while a row is still current behind it.
    if (m_model.where == Where::Start || m_model.variant != v) {
        for (int row = 0; row < oracle::kCapitalRows; ++row) {
            if (box(v, row)->currentIndex() != -1)
                return QStringLiteral("%1, ComboBox%2 still has a row chosen").arg(partTwo(v)->objectName()).arg(row + 1);
        }
    }
    return {};
}

QTEST_MAIN(TestRandom)
#include "tst_random.moc"
