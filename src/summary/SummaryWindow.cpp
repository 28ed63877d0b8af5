/*
 * Shows a teacher the class journal: a folder is read, its attempts fill a filtered table, and
 * charts, an answer analysis, CSV, PDF and print are made from them. Reading, on a thread or
 * directly, ends in showContents, which loads the teacher's decisions, resets the filters and
 * gives the records to the model. From there applyFilters narrows the table, and updateCharts
 * redraws from the selected rows or, with none selected, from the shown ones. A changed decision
 * goes through decisionsChanged, which saves, recounts and redraws. View rows and model rows
 * differ, so a row number passes through mapToSource before the model is asked.
 */
#include "SummaryWindow.h"

#include "JournalKeyDialog.h"
#include "SealedRecord.h"

#include "AttemptModel.h"
#include "AttemptWindow.h"
#include "BarChart.h"
#include "DateBoxAccessible.h"
#include "ItemAnalysis.h"
#include "ItemAnalysisView.h"
#include "Report.h"
#include "Scoring.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>
#include <QProgressBar>
#include <QSaveFile>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using journal::Counted;
using journal::FolderEntry;
using journal::JournalRecord;

namespace {

// The object name is more than a label: openFolderInBackground finds the buttons to switch off by
// "OpenFolder" and "Reload", so renaming either leaves that button enabled during a reading.
QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// The Russian locale is fixed here so that the average has a decimal comma whatever the system's
// settings: 17.24 gives «17,2».
QString decimal(double value)
{
    return QLocale(QLocale::Russian).toString(value, 'f', 1);
}

} // namespace

// Builds the widgets first and connects the filters near the end, so that filling the lists here
// does not run applyFilters before the model, table and charts exist. No folder is read yet; the
// window starts with empty charts.
SummaryWindow::SummaryWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("SummaryWindow"));
    setWindowTitle(QStringLiteral("Журнал класса"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);

    auto *top = new QHBoxLayout;
    m_folderLabel = new QLabel(QStringLiteral("Папка журнала не выбрана"), central);
    m_folderLabel->setObjectName(QStringLiteral("FolderLabel"));
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_folderLabel->setWordWrap(true);
    QPushButton *open = button(QStringLiteral("Открыть папку…"), QStringLiteral("OpenFolder"), central);
    QPushButton *reload = button(QStringLiteral("Обновить"), QStringLiteral("Reload"), central);
    QPushButton *csv = button(QStringLiteral("Экспорт в CSV…"), QStringLiteral("ExportCsv"), central);
    QPushButton *printButton = button(QStringLiteral("Печать…"), QStringLiteral("Print"), central);
    QPushButton *pdf = button(QStringLiteral("Сохранить PDF…"), QStringLiteral("SavePdf"), central);
    QPushButton *key = button(QStringLiteral("Ключ журнала…"), QStringLiteral("JournalKey"), central);
    // The folder on a line of its own, with the key: a long share path would otherwise push the
    // buttons off a small screen.
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folderLabel, 1);
    folderRow->addWidget(key);
    layout->addLayout(folderRow);
    for (QPushButton *b : {open, reload, csv, printButton, pdf})
        top->addWidget(b);
    top->addStretch(1);
    // The folder is read again however the dialog was closed, since its result is not looked at.
    // With no folder chosen yet m_folder is empty and openFolderInBackground returns at once.
    connect(key, &QPushButton::clicked, this, [this] {
        JournalKeyDialog(journal::teacherKeyPath(), this).exec();
        openFolderInBackground(m_folder); // records sealed to a new key read now
    });
    layout->addLayout(top);

    auto *filters = new QHBoxLayout;
    m_class = new QComboBox(central);
    m_class->setObjectName(QStringLiteral("ClassFilter"));
    // Its classes come with the folder, after the window is shown.
    m_class->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_variant = new QComboBox(central);
    m_variant->setObjectName(QStringLiteral("VariantFilter"));
    // The number beside the text is what applyFilters reads, not the position or the caption: 0
    // stands for no choice of variant, 1 to 3 for the variants themselves.
    m_variant->addItem(QStringLiteral("Все варианты"), 0);
    for (int v = 1; v <= 3; ++v)
        m_variant->addItem(QStringLiteral("Вариант №%1").arg(v), v);
    m_from = new QDateEdit(central);
    m_from->setObjectName(QStringLiteral("DateFrom"));
    m_to = new QDateEdit(central);
    m_to->setObjectName(QStringLiteral("DateTo"));
    // A date box with its calendar is drawn as a list box is, whose arrow some styles make wider
    // than the spin box's buttons it is measured with: as wide as a list box of a date, at least.
    QComboBox dateSized;
    // Never shown: it exists to be measured with a text as long as a date in the dd.MM.yyyy format
    // set below, and goes when the constructor ends.
    dateSized.addItem(QStringLiteral("00.00.0000"));
    for (QDateEdit *date : {m_from, m_to}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        date->setMinimumWidth(std::max(date->sizeHint().width(), dateSized.sizeHint().width()));
        summaryaccess::readAsDate(date);
    }
    m_scope = new QComboBox(central);
    m_scope->setObjectName(QStringLiteral("Scope"));
    m_scope->addItem(QStringLiteral("все попытки"), int(journal::Scope::All));
    m_scope->addItem(QStringLiteral("последнюю попытку ученика"), int(journal::Scope::Last));
    m_scope->addItem(QStringLiteral("лучшую попытку ученика"), int(journal::Scope::Best));
    // The buddy makes the letter after & in a caption a keyboard shortcut that moves the focus to
    // the control beside it, which a plain label could not do.
    const auto caption = [central](const QString &text, QWidget *buddy) {
        auto *label = new QLabel(text, central);
        label->setBuddy(buddy);
        return label;
    };
    filters->addWidget(caption(QStringLiteral("&Класс:"), m_class));
    filters->addWidget(m_class);
    filters->addWidget(caption(QStringLiteral("&Вариант:"), m_variant));
    filters->addWidget(m_variant);
    filters->addWidget(caption(QStringLiteral("&С:"), m_from));
    filters->addWidget(m_from);
    filters->addWidget(caption(QStringLiteral("&по:"), m_to));
    filters->addWidget(m_to);
    filters->addStretch(1);
    layout->addLayout(filters);

    m_model = new AttemptModel(this);
    m_filter = new AttemptFilter(this);
    m_filter->setSourceModel(m_model);
    m_table = new QTableView(central);
    m_table->setObjectName(QStringLiteral("AttemptTable"));
    m_table->setModel(m_filter);
    // Sorting and filtering happen in m_filter, so the order of m_model's rows is untouched by a
    // click on a heading.
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(AttemptModel::Date, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrows go from cell to cell; Tab goes on to the charts and the buttons.
    m_table->setTabKeyNavigation(false);
    m_table->horizontalHeader()->setSectionResizeMode(AttemptModel::Name, QHeaderView::Stretch);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->verticalHeader()->hide();
    m_table->setToolTip(QStringLiteral("Двойной щелчок или Enter — ответы ученика по заданиям"));
    // Column widths from the first rows only: measuring 10,000 would take longer than reading them.
    m_table->horizontalHeader()->setResizeContentsPrecision(200);

    auto *charts = new QWidget(central);
    auto *chartsLayout = new QVBoxLayout(charts);
    chartsLayout->setContentsMargins(0, 0, 0, 0);
    auto *chartRow = new QHBoxLayout;
    m_chartVariant = new QComboBox(charts);
    m_chartVariant->setObjectName(QStringLiteral("ChartVariant"));
    for (int v = 1; v <= 3; ++v)
        m_chartVariant->addItem(QStringLiteral("Вариант №%1").arg(v), v);
    chartRow->addWidget(caption(QStringLiteral("Диаграммы для:"), m_chartVariant));
    chartRow->addWidget(m_chartVariant);
    chartRow->addWidget(caption(QStringLiteral("С&читать:"), m_scope));
    chartRow->addWidget(m_scope);
    chartRow->addStretch(1);
    chartsLayout->addLayout(chartRow);
    m_counted = new QLabel(charts);
    m_counted->setObjectName(QStringLiteral("Counted"));
    m_counted->setWordWrap(true);
    chartsLayout->addWidget(m_counted);
    m_tabs = new QTabWidget(charts);
    m_tabs->setObjectName(QStringLiteral("SummaryTabs"));
    auto *chartPage = new QWidget(m_tabs);
    auto *chartPair = new QHBoxLayout(chartPage);
    chartPair->setContentsMargins(0, 0, 0, 0);
    m_items = new BarChart(chartPage);
    m_items->setObjectName(QStringLiteral("ItemChart"));
    m_items->setMarkLow(true);
    m_grades = new BarChart(chartPage);
    m_grades->setObjectName(QStringLiteral("GradeChart"));
    // The item chart gets four times the width of the grade chart: it has a bar for each item of
    // both parts, the other only four, for grades 2 to 5.
    chartPair->addWidget(m_items, 4);
    chartPair->addWidget(m_grades, 1);
    m_tabs->addTab(chartPage, QStringLiteral("Диаграммы"));
    // The view is given a callback, not a pointer to this window: a decision made there comes back
    // through decisionsChanged, which saves it and recounts the table.
    m_analysis = new ItemAnalysisView(m_decisions, [this] { decisionsChanged(); }, m_tabs);
    m_tabs->addTab(m_analysis, QStringLiteral("Разбор ответов"));
    chartsLayout->addWidget(m_tabs, 1);
    m_unreadCaption = new QLabel(charts);
    m_unreadCaption->setWordWrap(true);
    // The files it could not take, on a page of their own: on a small screen a list under the
    // charts would leave them no room.
    m_unread = new QListWidget(m_tabs);
    m_unread->setObjectName(QStringLiteral("UnreadFiles"));
    m_tabs->addTab(m_unread, QStringLiteral("Не прочитано"));
    chartsLayout->addWidget(m_unreadCaption);

    auto *splitter = new QSplitter(Qt::Vertical, central);
    splitter->addWidget(m_table);
    splitter->addWidget(charts);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ReadProgress"));
    m_progress->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30);
    m_progress->hide();
    statusBar()->addPermanentWidget(m_progress);

    connect(open, &QPushButton::clicked, this, &SummaryWindow::chooseFolder);
    connect(reload, &QPushButton::clicked, this, [this] { openFolderInBackground(m_folder); });
    connect(csv, &QPushButton::clicked, this, &SummaryWindow::chooseCsv);
    connect(printButton, &QPushButton::clicked, this, &SummaryWindow::print);
    connect(pdf, &QPushButton::clicked, this, &SummaryWindow::choosePdf);
    // The filters share one slot that reads the state of them all, so the argument of the signal
    // is dropped and it does not matter which of them changed. qOverload names the int form of a
    // signal that has had a text form too.
    connect(m_class, qOverload<int>(&QComboBox::currentIndexChanged), this, &SummaryWindow::applyFilters);
    connect(m_variant, qOverload<int>(&QComboBox::currentIndexChanged), this, &SummaryWindow::applyFilters);
    connect(m_scope, qOverload<int>(&QComboBox::currentIndexChanged), this, &SummaryWindow::applyFilters);
    connect(m_from, &QDateEdit::dateChanged, this, &SummaryWindow::applyFilters);
    connect(m_to, &QDateEdit::dateChanged, this, &SummaryWindow::applyFilters);
    connect(m_chartVariant, qOverload<int>(&QComboBox::currentIndexChanged), this, &SummaryWindow::updateCharts);
    // The selection model is the one the table made in setModel. Setting another model on the
    // table later would replace it, and this connection would have to be made again.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SummaryWindow::updateCharts);
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { openAttempt(index.row()); });
    // Return is the main key and Enter the one on the number pad; Qt tells them apart.
    // WidgetShortcut limits both to the time the table itself has the focus, so Enter keeps its
    // usual meaning elsewhere in the window.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *enter = new QShortcut(key, m_table, nullptr, nullptr, Qt::WidgetShortcut);
        connect(enter, &QShortcut::activated, this, [this] {
            if (m_table->currentIndex().isValid())
                openAttempt(m_table->currentIndex().row());
        });
    }
    updateCharts();
}

// A reading under way is waited for: its thread writes into what it was given.
SummaryWindow::~SummaryWindow()
{
    if (m_reader)
        m_reader->wait();
}

// Sizes the window to 1100 by 760 or to the room there is, and centres it. With 1366 by 728
// available the room is 1350 by 688, so the window becomes 1100 by 688 and stands 125 pixels from
// the left edge of the free area.
void SummaryWindow::fitToScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    // The frame is not known before the window shows: room left for a usual one.
    const QSize room = free.size() - QSize(16, 40);
    resize(std::min(1100, room.width()), std::min(760, room.height()));
    // The layout's minimum can keep the window larger than resize asked for. The difference is
    // then negative, and max with 0 keeps the top left corner on the screen.
    move(free.left() + std::max(0, (room.width() - width()) / 2), free.top() + std::max(0, (room.height() - height()) / 2));
}

// The blocking way in: the caller gets the result as the return value, and folderOpened is not
// emitted. It refuses while a background reading runs, because that one would replace the contents
// when it ends.
bool SummaryWindow::openFolder(const QString &folder)
{
    if (folder.isEmpty() || m_loading)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    journal::FolderContents contents = journal::readJournalFolder(folder, cacheFileOf(folder));
    QApplication::restoreOverrideCursor();
    return showContents(folder, std::move(contents));
}

// When m_cacheDirectory is set, only the file name of the usual cache path is kept and placed
// there, so folders still differ by the name folderCacheFile gives them.
QString SummaryWindow::cacheFileOf(const QString &folder) const
{
    const QString cache = journal::folderCacheFile(folder);
    return m_cacheDirectory.isEmpty() ? cache : m_cacheDirectory + QLatin1Char('/') + QFileInfo(cache).fileName();
}

// Reads the folder on a thread of its own and fills the window when that ends. A call with an
// empty folder or during a reading is dropped, not queued, and gives no folderOpened. The old
// contents stay on view and usable until the new ones arrive.
void SummaryWindow::openFolderInBackground(const QString &folder)
{
    if (folder.isEmpty() || m_loading)
        return;
    // Set and cleared on the window's own thread, so a plain flag is enough. It guards the ways
    // that do not go through the disabled buttons, such as the reload after the key dialog.
    m_loading = true;
    // The buttons go off while the folder is read, and Qt would hand the focus of the one pressed to
    // the next control («Экспорт в CSV…»). It goes to the table instead, where the rows come, and
    // back to the button if none do (unless the teacher has gone elsewhere meanwhile).
    const QList<QPushButton *> goingOff =
        findChildren<QPushButton *>(QStringLiteral("OpenFolder")) + findChildren<QPushButton *>(QStringLiteral("Reload"));
    // Taken before anything is disabled, since disabling the focused button moves the focus. No
    // focus at all counts as coming from the buttons, and then the first of them is what the focus
    // may return to.
    QWidget *hadFocus = focusWidget();
    const bool fromTheButtons = !hadFocus || goingOff.contains(qobject_cast<QPushButton *>(hadFocus));
    if (fromTheButtons)
        m_table->setFocus(Qt::OtherFocusReason);
    for (QPushButton *b : goingOff)
        b->setEnabled(false);
    // Shared between the thread's function and the handlers below, so each object lives until the
    // last of them has let go of it, in whatever order the thread, the timer and the window end.
    auto progress = std::make_shared<journal::ReadProgress>();
    auto contents = std::make_shared<journal::FolderContents>();
    const QString cache = cacheFileOf(folder);
    // The function captures copies and the shared objects but not this: widgets and members may be
    // touched only from the window's thread. The result is handed over whole at the end, and
    // progress is the only thing read while the thread runs.
    QThread *reader = QThread::create([folder, cache, progress, contents] {
        *contents = journal::readJournalFolder(folder, cache, progress.get());
    });
    auto *ticks = new QTimer(this);
    ticks->setInterval(100);
    // The bar asks for the counts ten times a second instead of being told of every file, which
    // would flood the event loop in a large folder. The maximum is at least 1 because a range of 0
    // to 0 makes Qt show a busy bar.
    connect(ticks, &QTimer::timeout, this, [this, progress] {
        m_progress->setMaximum(std::max(1, progress->files.load()));
        m_progress->setValue(progress->done.load());
    });
    m_progress->setValue(0);
    m_progress->show();
    statusBar()->showMessage(QStringLiteral("Чтение папки журнала…"));
    m_reader = reader;
    // With this as the context the handler runs on the window's thread, after the reader's
    // function has returned, so contents can be taken without a lock. The QPointer turns null if
    // the widget that had the focus is destroyed meanwhile.
    connect(reader, &QThread::finished, this, [this, folder, contents, reader, ticks, fromTheButtons,
                                               back = QPointer<QWidget>(hadFocus ? hadFocus : goingOff.value(0))] {
        ticks->deleteLater();
        reader->deleteLater();
        m_reader = nullptr;
        m_progress->hide();
        statusBar()->clearMessage();
        m_loading = false;
        // The buttons come back on before the focus is decided below, because a disabled widget
        // cannot take it.
        for (QPushButton *b : findChildren<QPushButton *>(QStringLiteral("OpenFolder")) + findChildren<QPushButton *>(QStringLiteral("Reload")))
            b->setEnabled(true);
        const bool readable = showContents(folder, std::move(*contents));
        if (fromTheButtons && focusWidget() == m_table) {
            // An empty table returns the focus to where it was. Otherwise a first current cell is
            // set if there is none, so that the arrows and Enter work at once.
            if (m_table->model()->rowCount() == 0 && back)
                back->setFocus(Qt::OtherFocusReason);
            else if (!m_table->currentIndex().isValid())
                m_table->setCurrentIndex(m_table->model()->index(0, 0));
        }
        // Emitted last, when the table, filters and focus are settled, so a receiver finds the
        // window in its final state.
        emit folderOpened(readable);
    });
    ticks->start();
    reader->start();
}

// Replaces what the window shows with a folder's contents. The order matters: the old class is
// noted before its list is cleared, decisions are loaded before the model gets the records, and
// the filters are applied once, after both. A folder with a problem goes through the same steps
// with whatever was read.
bool SummaryWindow::showContents(const QString &folder, journal::FolderContents contents)
{
    // «Обновить» keeps the class chosen.
    const QString chosenClass = m_folder == folder ? journal::classKey(m_class->currentData().toString()) : QString();
    // Only now, after the comparison above: set earlier, every folder would look like a reload and
    // the class of the previous one would be carried over.
    m_folder = folder;
    m_decisionsPath = journal::decisionsFile(folder);
    QString decisionsProblem;
    m_decisions.load(m_decisionsPath, &decisionsProblem);
    QStringList problems;
    for (const QString &problem : {contents.problem, decisionsProblem}) {
        if (!problem.isEmpty())
            problems << problem;
    }
    m_folderLabel->setText(QStringLiteral("Папка журнала: ") + QDir::toNativeSeparators(folder)
                           + (problems.isEmpty() ? QString() : QStringLiteral(" — ") + problems.join(QStringLiteral("; "))));

    m_unread->clear();
    for (const FolderEntry &entry : contents.unread)
        m_unread->addItem(entry.fileName + QStringLiteral(": ") + entry.problem);
    // Counts records that carry notes, whether or not the teacher has since accepted them. The
    // number under the charts in denominators goes by counted() instead, so the two may differ.
    int flagged = 0;
    for (const FolderEntry &entry : contents.records)
        flagged += entry.flags.isEmpty() ? 0 : 1;
    m_unreadCaption->setText(QStringLiteral("Попыток: %1, из них с пометками проверки: %2. Не прочитано файлов: %3")
                                 .arg(contents.records.size()).arg(flagged).arg(contents.unread.size()));
    m_tabs->setTabText(m_tabs->indexOf(m_unread), QStringLiteral("Не прочитано файлов: %1").arg(contents.unread.size()));

    // One entry a class by classKey, shown as the class is written most often (of equals, the
    // first in order): «9Б» three times and «9б» once make one «9Б».
    QHash<QString, QHash<QString, int>> spellings;
    QDate first, last;
    for (const FolderEntry &entry : contents.records) {
        ++spellings[journal::classKey(entry.record.className)][entry.record.className];
        const QDate date = entry.record.started.date();
        // An invalid QDate sorts before the valid ones, so a bare std::min would hold on to the
        // initial empty value. The first record therefore sets both ends.
        first = first.isValid() ? std::min(first, date) : date;
        last = last.isValid() ? std::max(last, date) : date;
    }
    QStringList classes;
    // QHash has no fixed order, so the winner must not depend on which spelling comes first. Equal
    // counts are settled by comparing the texts, which keeps the list the same from one reading to
    // the next.
    for (const QHash<QString, int> &written : std::as_const(spellings)) {
        QString shown;
        for (auto it = written.begin(); it != written.end(); ++it) {
            const int times = written.value(shown);
            if (shown.isEmpty() || it.value() > times || (it.value() == times && it.key() < shown))
                shown = it.key();
        }
        classes << shown;
    }
    std::sort(classes.begin(), classes.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(journal::classKey(a), journal::classKey(b)) < 0;
    });
    {
        // Without the blockers, clearing the list and setting each date would run applyFilters
        // over half-set filters and the previous records. They end with this block, before the one
        // call that is meant.
        const QSignalBlocker blockClass(m_class), blockFrom(m_from), blockTo(m_to);
        m_class->clear();
        m_class->addItem(QStringLiteral("Все классы"), QString());
        for (const QString &className : classes) {
            m_class->addItem(className, className);
            if (!chosenClass.isEmpty() && journal::classKey(className) == chosenClass)
                m_class->setCurrentIndex(m_class->count() - 1);
        }
        // The dates are reset to the span of the records on a reload as well, so only the class
        // survives «Обновить». With no records both boxes show today.
        m_from->setDate(first.isValid() ? first : QDate::currentDate());
        m_to->setDate(last.isValid() ? last : QDate::currentDate());
    }
    // The model gets the address of m_decisions, not a snapshot made here, so the member is
    // reloaded in place for each folder and has to outlive the model's use of it.
    m_model->setRecords(std::move(contents.records), &m_decisions);
    m_table->setColumnHidden(AttemptModel::Leaving, !m_model->hasLeaving());
    applyFilters();
    // After applyFilters, so that the widths are measured on the rows that are shown and not on
    // filtered ones.
    m_table->resizeColumnsToContents();
    // The notes of the check in a column that leaves the names their room (in full in its tooltip).
    const int notes = m_table->fontMetrics().horizontalAdvance(QStringLiteral("изменена вручную; …")) + 12;
    m_table->setColumnWidth(AttemptModel::Check, std::min(m_table->columnWidth(AttemptModel::Check), notes));
    // Reports on the folder alone: trouble with the decisions file is shown in the label but does
    // not make the folder unreadable. Moving the records out above left problem untouched.
    return contents.problem.isEmpty();
}

// Reads all the filter controls afresh and passes them on together. The charts follow in the same
// call, because a filter can change the rows they count without any change of selection.
void SummaryWindow::applyFilters()
{
    m_filter->setFilters(m_class->currentData().toString(), m_variant->currentData().toInt(), m_from->date(),
                         m_to->date(), journal::Scope(m_scope->currentData().toInt()));
    updateCharts();
}

// Called by the answer analysis and by an attempt's window after the teacher decides something. If
// saving fails the teacher is warned, but the decision stays in force in this window, and the
// table and charts still follow it. The recount comes first because the charts read the figures it
// renews.
void SummaryWindow::decisionsChanged()
{
    QString problem;
    if (!m_decisions.save(m_decisionsPath, &problem))
        QMessageBox::warning(this, windowTitle(), problem);
    m_model->recount();
    m_filter->refresh();
    updateCharts();
}

// Gives the model rows that the charts and totals are about: the selected ones if there are any,
// otherwise all that pass the filters. Selecting two rows of thirty thus turns the charts into a
// comparison of those two.
QList<int> SummaryWindow::chartedRows() const
{
    QList<int> rows;
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    if (!selected.isEmpty()) {
        for (const QModelIndex &index : selected)
            rows << m_filter->mapToSource(index).row();
        return rows;
    }
    for (int row = 0; row < m_filter->rowCount(); ++row)
        rows << m_filter->mapToSource(m_filter->index(row, 0)).row();
    return rows;
}

// Leaves out the rows the model does not count. The records are not copied: each entry points into
// the model, so the list must be used up before setRecords replaces them. The figures are the
// model's own, with the teacher's decisions in them.
QList<Counted> SummaryWindow::countedAttempts() const
{
    QList<Counted> attempts;
    for (int row : chartedRows()) {
        if (m_model->counted(row))
            attempts.append({&m_model->entry(row).record, m_model->figures(row)});
    }
    return attempts;
}

// Tells how many attempts the numbers rest on, over the same rows as countedAttempts. Of 28 shown
// rows with 3 not counted it says 25, then adds that 3 were left out; with none left out the
// second sentence is absent.
QString SummaryWindow::denominators() const
{
    const QList<int> rows = chartedRows();
    int flagged = 0;
    for (int row : rows)
        flagged += m_model->counted(row) ? 0 : 1;
    const bool selected = !m_table->selectionModel()->selectedRows().isEmpty();
    // The choice reads after «Считать:»; the sentence needs its own case.
    const int scope = m_scope->currentData().toInt();
    const QString counted = scope == int(journal::Scope::Last) ? QStringLiteral("Считается последняя попытка ученика")
        : scope == int(journal::Scope::Best)                  ? QStringLiteral("Считается лучшая попытка ученика")
                                                              : QStringLiteral("Считаются все попытки");
    QString text = QStringLiteral("%1 (%2 строки таблицы): %3.")
               .arg(counted, selected ? QStringLiteral("выделенные") : QStringLiteral("все показанные"))
               .arg(rows.size() - flagged);
    if (flagged)
        text += QStringLiteral(" Не учтено с пометками проверки: %1.").arg(flagged);
    return text;
}

// Redraws both charts, the sentence above them and the analysis from one list of attempts, so they
// agree with each other. The variant comes from the charts' own list, not from the table's filter,
// so a table filtered to another variant leaves the charts with nothing to count.
void SummaryWindow::updateCharts()
{
    const int variant = m_chartVariant->currentData().toInt();
    const QList<Counted> attempts = countedAttempts();
    const journal::VariantSummary summary = journal::summarizeVariant(attempts, variant);
    QList<BarChart::Bar> items;
    for (int item = 0; item < journal::kItemCount; ++item) {
        // share is a fraction, so 0.667 is labelled 67%. An item nobody handed in gets a dash,
        // which keeps it apart from one that everybody got wrong, at 0%.
        const double share = summary.share(item);
        items.append({report::itemLabel(item), share,
                      summary.handedIn[item] ? QStringLiteral("%1%").arg(qRound(share * 100)) : QStringLiteral("—")});
    }
    // Items are numbered from 0 with part one first, so this index is the first item of part two.
    // The parts have separate counts because an interrupted attempt has no part two handed in.
    const int partTwo = summary.handedIn[journal::kItemsPerPart];
    m_items->setBars(QStringLiteral("Вариант №%1: доля верных ответов (часть 1 — из %2 работ, часть 2 — из %3; учеников %4)")
                         .arg(variant).arg(summary.handedIn[0]).arg(partTwo).arg(summary.students),
                     items, 1.0);
    QList<BarChart::Bar> grades;
    int most = 0;
    int finished = 0;
    for (int grade = 2; grade <= 5; ++grade) {
        // Grades start at 2, so grade 2 is at index 0 and grade 5 at index 3. The largest count
        // becomes the top of the chart's scale.
        const int count = summary.grades[std::size_t(grade - 2)];
        most = std::max(most, count);
        finished += count;
        grades.append({QString::number(grade), double(count), QString::number(count)});
    }
    m_grades->setBars(QStringLiteral("Оценки (завершённых %1)").arg(finished), grades, most);
    m_counted->setText(denominators());
    m_analysis->show(attempts, variant, QString());
}

// The table as the teacher sees it: filtered, sorted, without hidden columns. Row 0 is the
// heading, so row i of the result is row i - 1 of the filter, which reportHtml relies on. The
// selection plays no part here.
QList<QStringList> SummaryWindow::shownTable(bool withItems) const
{
    QList<QStringList> rows;
    QStringList heading;
    for (int column = 0; column < AttemptModel::ColumnCount; ++column) {
        if (!m_table->isColumnHidden(column))
            heading << m_filter->headerData(column, Qt::Horizontal).toString();
    }
    if (withItems) {
        for (int item = 0; item < journal::kItemCount; ++item)
            heading << QStringLiteral("№") + report::itemLabel(item);
    }
    rows << heading;
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < AttemptModel::ColumnCount; ++column) {
            if (!m_table->isColumnHidden(column))
                fields << m_filter->index(row, column).data().toString();
        }
        if (withItems) {
            // The figures are kept by model row, hence the mapping. An item not handed in becomes
            // an empty field and not a 0, so a spreadsheet does not take it for a wrong answer.
            const journal::Figures &figures = m_model->figures(m_filter->mapToSource(m_filter->index(row, 0)).row());
            for (const journal::Figures::Mark mark : figures.marks)
                fields << (mark == journal::Figures::NotHandedIn ? QString() : QString::number(int(mark)));
        }
        rows << fields;
    }
    return rows;
}

// QSaveFile writes beside the target and replaces it only in commit, so a failed export leaves an
// existing file as it was. Errors of write need no check of their own: commit returns false after
// one.
bool SummaryWindow::exportCsv(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(journal::csvBytes(shownTable(true)));
    return file.commit();
}

// The page for paper and PDF. The grade counts and the average come from countedAttempts and so
// follow the selection, while the table below lists every shown row, counted or not; the sentence
// from denominators tells the reader which rows the totals cover.
QString SummaryWindow::reportHtml() const
{
    const QList<Counted> attempts = countedAttempts();
    std::array<int, 4> grades{};
    int finished = 0;
    double sum = 0;
    QDate first, last;
    for (const Counted &attempt : attempts) {
        // Only an attempt with a grade enters the totals, and one with a grade is taken to have a
        // total, which is read without a check. The average divides by the same number, and a dash
        // stands in for it when that is 0.
        if (attempt.figures.grade) {
            ++grades[std::size_t(*attempt.figures.grade - 2)];
            ++finished;
            sum += *attempt.figures.total;
        }
        const QDate date = attempt.record->started.date();
        first = first.isValid() ? std::min(first, date) : date;
        last = last.isValid() ? std::max(last, date) : date;
    }
    const QString dates = !first.isValid() ? QStringLiteral("—")
        : first == last ? first.toString(QStringLiteral("dd.MM.yyyy"))
                        : first.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" — ") + last.toString(QStringLiteral("dd.MM.yyyy"));
    // Position 0 is «Все классы», whose capital letter would not suit the middle of the line, so
    // it is worded separately.
    const QString className = m_class->currentIndex() > 0 ? m_class->currentText() : QStringLiteral("все классы");
    QString html = QStringLiteral("<h2>Итоговая контрольная работа по курсу географии</h2>");
    // The four texts go into one call of arg, which fills the places in a single pass: a class
    // name containing something like %2 stays as typed.
    html += QStringLiteral("<p>Класс: <b>%1</b>. Даты: <b>%2</b>. %3. Напечатано %4.</p>")
                .arg(className.toHtmlEscaped(), dates, m_variant->currentText(),
                     QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    html += QStringLiteral("<p>%1</p>").arg(denominators().toHtmlEscaped());
    html += QStringLiteral("<p><b>Оценки (завершённых работ %1): «5» — %2, «4» — %3, «3» — %4, «2» — %5. "
                           "Средний балл: %6 из %7.</b></p>")
                .arg(finished).arg(grades[3]).arg(grades[2]).arg(grades[1]).arg(grades[0])
                .arg(finished ? decimal(sum / finished) : QStringLiteral("—"))
                .arg(logic::kMaxTotal);
    const QList<QStringList> rows = shownTable();
    html += QStringLiteral("<table border='1' cellspacing='0' cellpadding='2' width='100%'>");
    for (int i = 0; i < rows.size(); ++i) {
        html += QStringLiteral("<tr>");
        // The heading has no model row, and -1 keeps it out of the colouring below.
        const int sourceRow = i == 0 ? -1 : m_filter->mapToSource(m_filter->index(i - 1, 0)).row();
        for (int column = 0; column < rows[i].size(); ++column) {
            const bool numeric = column >= AttemptModel::Variant && column <= AttemptModel::Grade;
            QString field = rows[i][column].toHtmlEscaped();
            QString style;
            if (sourceRow >= 0) {
                const FolderEntry &entry = m_model->entry(sourceRow);
                // The first match wins: a note of the check colours the whole row, and only
                // without one do several attempts colour their own cell, or a recount the cells
                // from part two to the grade. The legend under the table names these colours, so
                // both change together.
                if (!entry.flags.isEmpty())
                    style = QStringLiteral(" bgcolor='#ffd2d2'");
                else if (column == AttemptModel::Attempts && rows[i][column].toInt() > 1)
                    style = QStringLiteral(" bgcolor='#fff0b4'");
                else if (m_model->figures(sourceRow).recounted && column >= AttemptModel::PartTwo && column <= AttemptModel::Grade)
                    style = QStringLiteral(" bgcolor='#d2ebff'");
            }
            // A date and a name are not broken across lines.
            if (i > 0 && (column == AttemptModel::Date || column == AttemptModel::Name))
                field.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
            // Widths that keep a date, a name and a figure on one line each on A4.
            static const int widths[] = {13, 6, 18, 8, 7, 7, 6, 7, 9, 8, 11};
            const int width = column < int(std::size(widths)) ? widths[column] : 5;
            // Both forms end up with a single place for the field. For a heading of width 13 the
            // first arg gives 13%, and the second puts %1 where %2 stood, leaving <th
            // width='13%'>%1</th>. The field goes in last, so a percent sign in it is not taken
            // for a place to fill.
            html += (i == 0 ? QStringLiteral("<th width='%1%'>%2</th>").arg(width).arg(QStringLiteral("%1"))
                            : QStringLiteral("<td%1%2>%3</td>").arg(numeric ? QStringLiteral(" align='right'") : QString(), style))
                        .arg(field);
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    html += QStringLiteral("<p><img src='itemchart.png' width='860'></p>");
    html += QStringLiteral("<p><small>Обозначения: «прервана» — работа не завершена, её часть 2 не сдана, итога и оценки нет; "
                           "<span style='background-color:#fff0b4'>жёлтым</span> — у ученика несколько попыток; "
                           "<span style='background-color:#ffd2d2'>красным</span> — запись с пометкой проверки (изменена "
                           "вручную, баллы не сходятся с ответами, одна попытка в разных файлах с разным содержанием, "
                           "невозможное время): в итогах и диаграмме она не учтена, если учитель её не учёл; "
                           "<span style='background-color:#d2ebff'>голубым</span> — «пересчитано учителем»: учитель засчитал "
                           "введённый ответ, который программа не приняла. Баллы и оценки пересчитаны по ответам на задания.</small></p>");
    return html;
}

// Shared by savePdf and print, which differ only in the printer they prepare. The chart is drawn
// anew from the title and bars on screen, so it shows the same numbers at a size that does not
// depend on the window.
void SummaryWindow::printReport(QPrinter &printer) const
{
    QTextDocument document;
    // The item chart as on screen, drawn at a size that reads on paper.
    BarChart chart;
    chart.setBars(m_items->title(), m_items->bars(), 1.0);
    chart.setMarkLow(true);
    chart.resize(1100, 300);
    // Twice the pixels with a ratio of 2: the chart lays itself out in 1100 by 300 and is drawn in
    // 2200 by 600, which keeps its text sharp on paper. A new QImage holds arbitrary memory, so it
    // is filled first.
    QImage image(chart.size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    chart.render(&image);
    // The name must be the one in the img tag of reportHtml, or the picture is not found.
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("itemchart.png")), image);
    // A default style sheet acts on HTML set after it, so this has to stay before setHtml.
    document.setDefaultStyleSheet(QStringLiteral("th { background-color: #e8e8e8; }"));
    document.setHtml(reportHtml());
    report::printDocument(document, printer, false);
}

// Sets the page to A4 itself, as the table's widths are chosen for it; in print the paper is left
// to the dialog.
bool SummaryWindow::savePdf(const QString &path) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printReport(printer);
    return QFile::exists(path);
}

// Takes a row of the view and ignores one outside it. The model row is found once, before the
// window opens: a decision made there refreshes the filter, and the same view row could then mean
// another attempt.
void SummaryWindow::openAttempt(int row)
{
    if (row < 0 || row >= m_filter->rowCount())
        return;
    const int source = m_filter->mapToSource(m_filter->index(row, 0)).row();
    AttemptWindow window(m_model->entry(source), m_decisions, [this] { decisionsChanged(); }, this);
    window.exec();
}

// Starts from the current folder. A cancelled dialog returns an empty path, as the other dialogs
// below do, and nothing changes.
void SummaryWindow::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Папка журнала"), m_folder);
    if (!folder.isEmpty())
        openFolderInBackground(folder);
}

// A message comes only on failure; cancelling skips the export, since && stops at the empty path.
void SummaryWindow::chooseCsv()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Экспорт в CSV"),
                                                      report::inDocuments(QStringLiteral("журнал.csv")),
                                                      QStringLiteral("Таблица CSV (*.csv)"));
    if (!path.isEmpty() && !exportCsv(path))
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Не удалось записать файл %1.").arg(path));
}

void SummaryWindow::choosePdf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить PDF"),
                                                      report::inDocuments(QStringLiteral("журнал.pdf")),
                                                      QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty() && !savePdf(path))
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Не удалось записать файл %1.").arg(path));
}

// The dialog writes the teacher's choices into printer, so the report is laid out for the paper
// and device chosen there. The high resolution is set beforehand, when the printer is made.
void SummaryWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        printReport(printer);
}
