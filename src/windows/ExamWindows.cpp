#include "ExamWindows.h"

#include "Accessibility.h"
#include "AccessibilityBus.h"
#include "AttemptRecorder.h"
#include "Countdown.h"
#include "Journal.h"
#include "Look.h"
#include "Scoring.h"
#include "PartOnePage.h"
#include "PartTwoPage.h"
#include "Platform.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"

#include <QAccessible>
#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <utility>

using logic::AttemptState;
using Stage = logic::AttemptState::Stage;

ExamWindows::ExamWindows(Pages pages, QObject *parent)
    : QObject(parent)
    , m_pagesWhenChosen(pages == Pages::WhenChosen)
{
    // The program's icon, so every window and question box carries it: one
    // icon, its pictures read once, when the window system first asks.
    QGuiApplication::setWindowIcon(look::windowIcon());
    // Before the first window: Qt makes its own accessible objects for
    // whatever exists before the program's are installed.
    accessibility::install();
    m_start = std::make_unique<TForm1>();
    connect(m_start.get(), &TForm1::continueRequested, this, [this](std::optional<int> variant) {
        if (m_recorder)
            m_recorder->setNextStudent({m_start->studentName(), m_start->studentClass()});
        m_flow.ContinueFromStart(variant);
    });
    connect(m_start.get(), &TForm1::variantChosen, this, &ExamWindows::variantChosen);
    m_tick = new QTimer(this);
    m_tick->setSingleShot(true);
    m_tick->setTimerType(Qt::PreciseTimer);
    connect(m_tick, &QTimer::timeout, this, &ExamWindows::checkTime);
    if (!m_pagesWhenChosen)
        createPages();
}

// The pages go after the flow (members end in reverse order), and a page
// that loses its focus as it goes says so: nothing it says may reach the flow.
ExamWindows::~ExamWindows()
{
    for (auto &page : m_partOne) {
        if (page)
            page->disconnect(this);
    }
    for (auto &page : m_partTwo) {
        if (page)
            page->disconnect(this);
    }
}

void ExamWindows::useJournal(journal::Journal *journal)
{
    m_journal = journal;
    m_recorder = journal ? std::make_unique<journal::AttemptRecorder>(*journal) : nullptr;
    m_flow.setObserver(m_recorder.get());
    // The pages made so far; the others learn it when they are made.
    for (int variant = 1; variant <= content::kVariantCount; ++variant) {
        if (pagesCreated(variant)) {
            partOne(variant)->setAbandonRecorded(journal != nullptr);
            partTwo(variant)->setAbandonRecorded(journal != nullptr);
        }
    }
    if (!journal)
        return;
    connect(m_recorder.get(), &journal::AttemptRecorder::studentTaken, m_start.get(), &TForm1::clearStudent);
    m_recorder->setConditions(
        [this](const QDateTime &started, bool ending) { return conditionsOfAttempt(started, ending); });
    connect(m_recorder.get(), &journal::AttemptRecorder::attemptKept, this, [this](const QString &owner) {
        m_start->setResultOwner(owner);
        showJournalNotice();
    });
    m_start->showStudentFields();
    if (journal->settings().variant)
        m_start->fixVariant(*journal->settings().variant);
    connect(journal, &journal::Journal::waitingChanged, this, &ExamWindows::showJournalNotice);
    showJournalNotice();
    m_start->setCloseCheck([this] { return mayDropUnsaved(); });
}

// A record held in memory only ends with the program: the teacher decides.
bool ExamWindows::mayDropUnsaved()
{
    const QStringList unsaved = m_journal->unsaved();
    if (unsaved.isEmpty())
        return true;
    QMessageBox question(QMessageBox::Warning, look::windowTitle(),
                         QStringLiteral("Работа %1 не сохранена ни на этом компьютере, ни в папке журнала. "
                                        "Если закрыть программу, она пропадет. Закрыть программу?")
                             .arg(unsaved.join(QStringLiteral("; "))),
                         QMessageBox::NoButton, m_start.get());
    QPushButton *close = question.addButton(QStringLiteral("Закрыть"), QMessageBox::DestructiveRole);
    QPushButton *stay = question.addButton(QStringLiteral("Не закрывать"), QMessageBox::RejectRole);
    question.setDefaultButton(stay);
    question.setEscapeButton(stay);
    question.exec();
    return question.clickedButton() == close;
}

void ExamWindows::useTestSettings(const journal::TestSettings &settings, const logic::MonotonicClock *clock)
{
    if (clock)
        m_clock = clock;
    m_conditionsProblem = settings.problem;
    QStringList told;
    if (settings.minutes) {
        m_limit.emplace(*settings.minutes, *m_clock);
        told << conditions::limitNotice(*settings.minutes);
        attemptOver(); // the countdowns of the pages built so far
    }
    if (settings.recordLeaving && m_journal) {
        m_absences.emplace(*m_clock);
        told << conditions::leavingNotice();
        connect(qApp, &QGuiApplication::applicationStateChanged, this, &ExamWindows::applicationStateChanged);
    }
    if (!told.isEmpty())
        m_start->setConditions(told);
    showJournalNotice();
}

namespace {

// The memory a window's store is drawn into, where the platform draws into an
// image of the program's own (X11, Wayland); found by beginning and ending a
// paint of the whole store without drawing.
struct StorePages {
    const uchar *bits = nullptr;
    std::size_t size = 0;
};

StorePages storePages(QBackingStore *store)
{
    store->beginPaint(QRegion(QRect(QPoint(), store->size())));
    const QPaintDevice *device = store->paintDevice();
    const QImage *image = device && device->devType() == QInternal::Image ? static_cast<const QImage *>(device) : nullptr;
    const StorePages pages = image ? StorePages{image->constBits(), std::size_t(image->sizeInBytes())} : StorePages{};
    store->endPaint();
    return pages;
}

} // namespace

void ExamWindows::start()
{
    if (awaitingStartPaint())
        m_start->installEventFilter(this);
    // The start window's store is made before it shows, and its fresh pages
    // are taken on a thread while the window system maps the window: at its
    // first paint they cost the window thread some 0.7 ms.
    m_start->winId(); // the native window and its store, made now
    if (QBackingStore *store = m_start->backingStore()) {
        store->resize(m_start->size());
        const StorePages pages = storePages(store);
        if (pages.bits)
            platform::takePagesSoon(pages.bits, pages.size);
    }
    showWindow(AttemptState::atStart());
}

namespace {

// Posted at low priority, as Qt posts a window's repaint: the radio button
// just turned on is drawn before the pages are built.
const QEvent::Type kBuildChosenPages = QEvent::Type(QEvent::registerEventType());

} // namespace

// A student takes one variant: its two pages are built once it is chosen (a
// radio button turned on, or the variant the teacher fixed), while he moves
// to «Продолжить», and the other variants' pages never are. Nothing is built
// before the start window's first paint. Anything that needs a page before it
// exists builds it on the spot: a click on «Продолжить» that comes first waits
// for its variant's pages.
bool ExamWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return QObject::eventFilter(watched, event);
    // A zero timer runs once this paint pass and its flush are done.
    if (watched == m_drawing) {
        m_drawing = nullptr;
        postStoreStep();
    }
    if (watched == m_start.get() && awaitingStartPaint()) {
        m_startPainted = true;
        if (const std::optional<int> chosen = m_start->chosenVariant())
            variantChosen(*chosen);
        QTimer::singleShot(0, this, &ExamWindows::startWindowPainted);
    }
    stopWatching(watched);
    return QObject::eventFilter(watched, event);
}

bool ExamWindows::awaitingStartPaint() const
{
    return m_pagesWhenChosen && !m_startPainted;
}

// Its paints are no longer watched unless something still waits for one.
void ExamWindows::stopWatching(QObject *window)
{
    if (window && window != m_drawing && !(window == m_start.get() && awaitingStartPaint()))
        window->removeEventFilter(this);
}

void ExamWindows::variantChosen(int variant)
{
    if (pagesCreated(variant)) {
        if (m_start->isVisible())
            expectNext(partOne(variant));
        return;
    }
    if (!m_pagesWhenChosen || !m_startPainted || m_buildPosted)
        return;
    m_buildPosted = true;
    QCoreApplication::postEvent(this, new QEvent(kBuildChosenPages), Qt::LowEventPriority);
}

bool ExamWindows::event(QEvent *event)
{
    if (event->type() != kBuildChosenPages)
        return QObject::event(event);
    m_buildPosted = false;
    // The variant chosen now: a student who went on to another one meanwhile gets that one's.
    if (const std::optional<int> chosen = m_start->chosenVariant())
        createPages(*chosen);
    return true;
}

namespace {

// Draws a page once, out of sight: the glyphs of its texts are rasterised and
// its layouts settled now, not when the student first opens it. It is drawn
// strip by strip through one small pixmap, which warms the same caches as a
// pixmap of the whole page for a small part of its memory.
void warmUp(QWidget *page)
{
    constexpr int kStripHeight = 48;
    QPixmap strip(page->width(), kStripHeight);
    for (int top = 0; top < page->height(); top += kStripHeight)
        page->render(&strip, QPoint(), QRegion(0, top, page->width(), kStripHeight));
}

// A variant's place in the tables of pages. A number outside 1..kVariantCount
// stops a debug build here and throws in any other.
std::size_t pageIndex(int variant)
{
    Q_ASSERT(variant >= 1 && variant <= content::kVariantCount);
    return std::size_t(variant - 1);
}

} // namespace

void ExamWindows::createPages()
{
    for (int variant = 1; variant <= content::kVariantCount; ++variant)
        createPages(variant);
}

bool ExamWindows::pagesCreated() const
{
    return std::all_of(m_partOne.begin(), m_partOne.end(), [](const auto &page) { return page != nullptr; });
}

bool ExamWindows::pagesCreated(int variant) const
{
    return m_partOne.at(pageIndex(variant)) != nullptr;
}

void ExamWindows::createPages(int variant)
{
    if (pagesCreated(variant))
        return;
    const accessibility::EventBlocker quiet;
    std::unique_ptr<PartOnePage> &one = m_partOne.at(pageIndex(variant));
    std::unique_ptr<PartTwoPage> &two = m_partTwo.at(pageIndex(variant));
    // Form2 and Form3 are variant 1's, Form4 and Form5 variant 2's, Form6 and Form7 variant 3's.
    switch (variant) {
    case 1:
        one = std::make_unique<TForm2>();
        two = std::make_unique<TForm3>();
        break;
    case 2:
        one = std::make_unique<TForm4>();
        two = std::make_unique<TForm5>();
        break;
    default:
        one = std::make_unique<TForm6>();
        two = std::make_unique<TForm7>();
        break;
    }
    connect(one.get(), &PartOnePage::finished, this, [this, variant](const logic::PartOneAnswers &answers) {
        m_flow.FinishPartOne(variant, answers);
    });
    connect(two.get(), &PartTwoPage::finished, this, [this, variant](const logic::PartTwoAnswers &answers) {
        m_flow.FinishPartTwo(variant, answers);
    });
    PartOnePage *partOnePage = one.get();
    PartTwoPage *partTwoPage = two.get();
    connect(partOnePage, &PartOnePage::answersChanged, this,
            [this, variant, partOnePage] { m_flow.AnswersGiven(variant, partOnePage->answers()); });
    connect(partTwoPage, &PartTwoPage::answersChanged, this,
            [this, variant, partTwoPage] { m_flow.AnswersGiven(variant, partTwoPage->answers()); });
    for (ExamPage *page : {static_cast<ExamPage *>(one.get()), static_cast<ExamPage *>(two.get())}) {
        page->setAbandonRecorded(m_journal != nullptr);
        connect(page, &ExamPage::abandonRequested, this, [this, variant] { m_flow.AbandonAttempt(variant); });
        if (m_limit) // before the page is drawn once: its strip is part of it
            page->countdown()->showLeft(m_limit->limitMs());
        warmUp(page);
    }
}

PartOnePage *ExamWindows::partOne(int variant)
{
    createPages(variant);
    return m_partOne.at(pageIndex(variant)).get();
}

PartTwoPage *ExamWindows::partTwo(int variant)
{
    createPages(variant);
    return m_partTwo.at(pageIndex(variant)).get();
}

QWidget *ExamWindows::widgetFor(AttemptState window)
{
    switch (window.stage) {
    case Stage::PartOne:
        return partOne(window.variant);
    case Stage::PartTwo:
        return partTwo(window.variant);
    case Stage::AtStart:
        break;
    }
    return m_start.get();
}

void ExamWindows::showWindow(AttemptState window)
{
    QWidget *widget = widgetFor(window);
    // Only the flow shows windows: part one comes up when an attempt starts, the
    // start window when it has ended.
    if (window.stage == Stage::PartOne) {
        if (m_limit) {
            m_limit->start();
            m_tick->start(int(m_limit->msToNextSecond()));
        }
        if (m_absences)
            m_absences->start();
        m_start->setTimeRanOut(false);
    } else if (window.stage == Stage::AtStart) {
        attemptOver();
    }
    m_inputGuard.windowReplaced(widget);
    platform::showInTaskbar(widget);
    widget->show();
    widget->raise();
    widget->activateWindow();
    // Part two follows part one, the start window part two; after the start
    // window it is the part one of the variant that is chosen, once it is.
    if (window.stage == Stage::PartOne)
        expectNext(partTwo(window.variant), widget);
    else if (window.stage == Stage::PartTwo)
        expectNext(m_start.get(), widget);
    else
        expectNext(nullptr, widget);
}

// The stores of hidden windows, once the window just shown has been drawn,
// so that none of this delays it; the student reads meanwhile.
//
// On X11 Qt copies a window's backing store to the X server through shared
// memory and, before it next draws into a part it has sent, waits for the
// server to have read it: a round trip. Begun and ended without drawing once
// the window is hidden, the store makes that wait now, not at the window's
// next showing. It is drawn whole then, so it gives its memory back meanwhile
// and shrinks to a pixel, which frees the server's copy of it as well (a
// pixmap of the window's size, 16 MiB for the seven).
//
// The window most likely shown next (part two after part one, the start
// window after part two, the chosen variant's part one at the start) instead
// takes its store whole again, and its pages: a switch to it then draws into
// memory it holds, not into some seven hundred fresh pages, each a fault of
// its own. The process and the X server so hold the stores of the window
// shown and of one other.
void ExamWindows::expectNext(QWidget *next, QWidget *shown)
{
    if (m_next != next) {
        if (m_next && !m_hidden.contains(m_next))
            m_hidden.append(m_next);
        m_next = next;
    }
    stopWatching(std::exchange(m_drawing, shown));
    if (shown)
        shown->installEventFilter(this);
    else
        postStoreStep();
}

void ExamWindows::settleStore(QWidget *hidden)
{
    if (!m_hidden.contains(hidden))
        m_hidden.append(hidden);
    if (!m_drawing)
        postStoreStep();
}

void ExamWindows::postStoreStep()
{
    if (m_storeStepPosted)
        return;
    m_storeStepPosted = true;
    QTimer::singleShot(0, this, &ExamWindows::settleStores);
}

namespace {

// The size of a hidden window's store in shared memory, unless it is expected next.
constexpr QSize kShrunk(1, 1);

} // namespace

void ExamWindows::settleStores()
{
    m_storeStepPosted = false;
    if (m_drawing) // a window came up meanwhile: its paint posts the step again
        return;
    const auto storeOf = [](QWidget *window) {
        QBackingStore *store = window && !window->isVisible() ? window->backingStore() : nullptr;
        return store && !store->size().isEmpty() ? store : nullptr;
    };
    for (QWidget *window : std::as_const(m_hidden)) {
        QBackingStore *store = window != m_next ? storeOf(window) : nullptr;
        if (!store || store->size() == kShrunk)
            continue;
        // Where its memory is shared with the window system, the server holds a copy of it too.
        const StorePages pages = storePages(store);
        if (pages.bits && platform::releaseSharedPages(pages.bits, pages.size))
            store->resize(kShrunk);
    }
    m_hidden.clear();
    if (QBackingStore *store = storeOf(m_next)) {
        store->resize(m_next->size());
        const StorePages pages = storePages(store);
        if (pages.bits)
            platform::takePages(pages.bits, pages.size);
    }
}

void ExamWindows::hideWindow(AttemptState window)
{
    QWidget *widget = widgetFor(window);
    widget->hide();
    settleStore(widget);
}

void ExamWindows::clearPage(AttemptState page)
{
    if (page.stage == Stage::PartOne)
        partOne(page.variant)->clearAnswers();
    else if (page.stage == Stage::PartTwo)
        partTwo(page.variant)->clearAnswers();
}

void ExamWindows::setResultTexts(const logic::ResultText &texts)
{
    m_start->setResultTexts(texts);
}

// What the exam conditions add to the record of the attempt begun at started: so far, or as it
// ended (ending), when the absence under way, if any, is closed.
journal::ExamConditions ExamWindows::conditionsOfAttempt(const QDateTime &started, bool ending)
{
    journal::ExamConditions conditions;
    if (m_limit) {
        conditions.timeLimitMinutes = m_limit->minutes();
        conditions.elapsedMs = m_limit->elapsedMs();
    }
    if (m_absences) {
        if (ending)
            m_absences->stop();
        conditions.absences.emplace();
        for (const logic::Absence &absence : m_absences->absences())
            conditions.absences->append({started.addMSecs(absence.leftAtMs), absence.durationMs});
    }
    return conditions;
}

void ExamWindows::showJournalNotice()
{
    QStringList lines;
    if (m_journal && !m_journal->settings().problem.isEmpty())
        lines << m_journal->settings().problem;
    if (!m_conditionsProblem.isEmpty())
        lines << m_conditionsProblem;
    // First, above anything else: an attempt whose record no disk holds yet.
    const QString unsaved = m_journal ? journal::unsavedLine(m_journal->unsaved()) : QString();
    if (!unsaved.isEmpty())
        lines.prepend(unsaved);
    const QString waiting = m_journal ? journal::waitingLine(m_journal->waiting(), m_journal->folder()) : QString();
    if (!waiting.isEmpty())
        lines << waiting;
    m_start->setJournalNotice(lines.join(QLatin1Char('\n')));
}

// The clock stops, and every page's countdown shows the whole time again for
// the next attempt.
void ExamWindows::attemptOver()
{
    if (m_absences)
        m_absences->stop();
    if (!m_limit)
        return;
    m_limit->stop();
    m_tick->stop();
    for (int variant = 1; variant <= content::kVariantCount; ++variant) {
        if (!pagesCreated(variant))
            continue;
        partOne(variant)->countdown()->showLeft(m_limit->limitMs());
        partTwo(variant)->countdown()->showLeft(m_limit->limitMs());
    }
}

ExamPage *ExamWindows::pageShown()
{
    const AttemptState state = m_flow.state();
    if (state.stage == Stage::PartOne)
        return partOne(state.variant);
    if (state.stage == Stage::PartTwo)
        return partTwo(state.variant);
    return nullptr;
}

void ExamWindows::checkTime()
{
    if (!m_limit || !m_limit->running())
        return;
    ExamPage *page = pageShown();
    if (!page)
        return;
    page->countdown()->showLeft(m_limit->leftMs());
    if (const int minutes = m_limit->takeWarning())
        accessibility::announcePolitely(QAccessible::queryAccessibleInterface(page->countdown()),
                                        conditions::warningText(minutes));
    if (!m_limit->expired()) {
        m_tick->start(int(m_limit->msToNextSecond()));
        return;
    }
    // As though the student had pressed the page's button: no question left
    // open (a capital list open closes with its page).
    page->dismissQuestion();
    const AttemptState state = m_flow.state();
    if (state.stage == Stage::PartOne)
        m_flow.TimeRanOut(state.variant, partOne(state.variant)->answers());
    else
        m_flow.TimeRanOut(state.variant, partTwo(state.variant)->answers());
    m_start->setTimeRanOut(true);
}

// Another program took the focus from the test's windows, or gave it back. The
// program's own boxes (the close question, a capital list) are its windows:
// the application stays active. Between attempts the log is not read, and
// each attempt starts it afresh.
void ExamWindows::applicationStateChanged(Qt::ApplicationState state)
{
    if (!m_absences)
        return;
    if (state == Qt::ApplicationActive)
        m_absences->back();
    else
        m_absences->left();
}
