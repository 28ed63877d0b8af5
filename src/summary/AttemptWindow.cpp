/*
 * Shows one attempt item by item and lets the teacher accept refused answers, count a flagged
 * attempt, print it or save it as PDF. fill() works the figures out from the record and the
 * decisions, then rewrites the heading and the table; updateButtons() enables what fits the
 * selected row. Accepting and undoing take the same path: change the decisions, call m_changed(),
 * fill() again and select the item again. The student's answers in the record are never altered
 * here, only the decisions about them.
 */
#include "AttemptWindow.h"

#include "Report.h"
#include "TeacherDecisions.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

using journal::Figures;

// The changed callback is called without a test after each decision, so it must hold a function:
// calling an empty std::function throws.
AttemptWindow::AttemptWindow(const journal::FolderEntry &entry, journal::TeacherDecisions &decisions,
                             std::function<void()> changed, QWidget *parent)
    : QDialog(parent)
    , m_entry(entry)
    , m_decisions(decisions)
    , m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("AttemptWindow"));
    const journal::JournalRecord &r = entry.record;
    setWindowTitle(QStringLiteral("Попытка: %1, %2").arg(r.name, r.className));
    auto *layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("AttemptHeading"));
    m_heading->setWordWrap(true);
    m_heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_heading);

    // One row per item, in item order, so a row number is also an item number. currentItem() and
    // the decisions rest on this, and sorting the table would break it.
    m_items = new QTableWidget(journal::kItemCount, 5, this);
    m_items->setObjectName(QStringLiteral("AttemptItems"));
    m_items->setHorizontalHeaderLabels({QStringLiteral("№"), QStringLiteral("Задание"), QStringLiteral("Ответ ученика"),
                                        QStringLiteral("Верно"), QStringLiteral("Баллы")});
    m_items->verticalHeader()->hide();
    m_items->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_items->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_items->setSelectionMode(QAbstractItemView::SingleSelection);
    m_items->setWordWrap(false);
    m_items->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_items->setAccessibleName(QStringLiteral("Ответы по заданиям"));
    layout->addWidget(m_items, 1);

    auto *decisionsRow = new QHBoxLayout;
    m_acceptOne = new QPushButton(QStringLiteral("Засчитать в этой попытке"), this);
    m_acceptOne->setObjectName(QStringLiteral("AcceptOne"));
    m_acceptAll = new QPushButton(QStringLiteral("Засчитать этот ответ во всех попытках"), this);
    m_acceptAll->setObjectName(QStringLiteral("AcceptAll"));
    m_undo = new QPushButton(QStringLiteral("Отменить решение"), this);
    m_undo->setObjectName(QStringLiteral("UndoDecision"));
    m_include = new QCheckBox(QStringLiteral("Учитывать в диаграммах и итогах"), this);
    m_include->setObjectName(QStringLiteral("IncludeFlagged"));
    m_include->setVisible(!entry.flags.isEmpty());
    // Set before toggled is connected below, so opening the window neither stores a decision nor
    // calls m_changed().
    m_include->setChecked(decisions.included(r.id));
    // The casts give the list a single element type; a braced list of mixed pointer types would
    // not compile in this loop.
    for (QWidget *w : {static_cast<QWidget *>(m_acceptOne), static_cast<QWidget *>(m_acceptAll),
                       static_cast<QWidget *>(m_undo), static_cast<QWidget *>(m_include)})
        decisionsRow->addWidget(w);
    decisionsRow->addStretch(1);
    layout->addLayout(decisionsRow);

    auto *bottom = new QHBoxLayout;
    auto *printButton = new QPushButton(QStringLiteral("Печать…"), this);
    printButton->setObjectName(QStringLiteral("PrintAttempt"));
    auto *pdf = new QPushButton(QStringLiteral("Сохранить PDF…"), this);
    pdf->setObjectName(QStringLiteral("SaveAttemptPdf"));
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    bottom->addStretch(1);
    bottom->addWidget(printButton);
    bottom->addWidget(pdf);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(m_acceptOne, &QPushButton::clicked, this, &AttemptWindow::acceptForThisAttempt);
    connect(m_acceptAll, &QPushButton::clicked, this, &AttemptWindow::acceptForAllAttempts);
    connect(m_undo, &QPushButton::clicked, this, &AttemptWindow::undoDecision);
    connect(m_include, &QCheckBox::toggled, this, [this](bool on) {
        m_decisions.setIncluded(m_entry.record.id, on);
        m_changed();
    });
    // Follows the selection whether it moves by mouse or by keyboard. The slot ignores the
    // signal's cell numbers and reads the current row itself.
    connect(m_items, &QTableWidget::currentCellChanged, this, &AttemptWindow::updateButtons);
    connect(printButton, &QPushButton::clicked, this, &AttemptWindow::print);
    connect(pdf, &QPushButton::clicked, this, &AttemptWindow::choosePdf);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    fill();
    resize(900, 640);
}

void AttemptWindow::fill()
{
    const journal::JournalRecord &r = m_entry.record;
    // Worked out anew on every fill, so a decision just made or undone shows at once in the
    // heading, in the marks and in html().
    m_figures = journal::figuresOf(r, &m_decisions);
    const auto number = [](const std::optional<int> &value) { return value ? QString::number(*value) : QStringLiteral("—"); };
    // The label reads this as HTML, so the name, class, absences and flags are escaped; a "<" in
    // them would otherwise start a tag. Each arg() call fills the lowest-numbered markers still
    // left, so the calls must keep the order of the numbers.
    m_heading->setText(QStringLiteral("<b>%1</b>, %2. Вариант №%3. %4 — %5, %6. Часть 1: %7, часть 2: %8, "
                                      "всего %9, оценка %10.%11")
                           .arg(r.name.toHtmlEscaped(), r.className.toHtmlEscaped())
                           .arg(r.variant)
                           .arg(r.started.toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                                r.ended.toString(QStringLiteral("HH:mm")), report::endingText(r),
                                number(m_figures.partOne), number(m_figures.partTwo), number(m_figures.total),
                                number(m_figures.grade))
                           .arg((m_figures.recounted ? QStringLiteral(" Пересчитано учителем.") : QString())
                                + (r.absences ? QStringLiteral("<br>") + report::leavingSentence(r).toHtmlEscaped()
                                              : QString())
                                + (m_entry.flags.isEmpty() ? QString()
                                                           : QStringLiteral("<br>Проверка: ")
                                           + m_entry.flags.join(QStringLiteral("; ")).toHtmlEscaped())));
    for (int item = 0; item < journal::kItemCount; ++item) {
        const Figures::Mark mark = m_figures.marks[std::size_t(item)];
        // An item not handed in has a verdict of its own and a dash for points, so it doesn't look
        // like a wrong answer worth 0.
        QString verdict = mark == Figures::NotHandedIn ? QStringLiteral("не сдана")
            : mark == Figures::Right                    ? QStringLiteral("да")
                                                        : QStringLiteral("нет");
        if (m_figures.byTeacher[std::size_t(item)])
            verdict = QStringLiteral("да, засчитано учителем");
        // The order must match the header labels and the column numbers tested in the loop below.
        // A right item shows its full itemPoints(), a wrong one 0; there are no partial points.
        const QStringList cells = {report::itemLabel(item), report::itemText(r.variant, item),
                                   report::answerText(r, item), verdict,
                                   mark == Figures::NotHandedIn
                                       ? QStringLiteral("—")
                                       : QString::number(mark == Figures::Right ? journal::itemPoints(item) : 0)};
        for (int column = 0; column < cells.size(); ++column) {
            auto *cell = new QTableWidgetItem(cells[column]);
            // Word wrap is off, so a long item text is cut off in its column and can be read whole
            // only here.
            if (column == 1)
                cell->setToolTip(cells[column]);
            if (column == 3 && mark == Figures::Wrong)
                cell->setForeground(QColor(180, 30, 30));
            if (column == 0 || column >= 3)
                cell->setTextAlignment(Qt::AlignCenter);
            // The table takes ownership of the cell and deletes the one it replaces, so repeated
            // fills don't pile up items.
            m_items->setItem(item, column, cell);
        }
    }
    m_items->resizeColumnToContents(0);
    m_items->resizeColumnToContents(2);
    m_items->resizeColumnToContents(3);
    m_items->resizeColumnToContents(4);
    // Column 1 stretches over what the others leave, so a very long answer is held to 260 pixels
    // to keep room for the item text.
    m_items->setColumnWidth(2, std::min(m_items->columnWidth(2), 260));
    // Called directly because a decision can change what the selected row allows while the
    // selection stays put, and then currentCellChanged is not emitted.
    updateButtons();
}

int AttemptWindow::currentItem() const
{
    // -1 when no row is current.
    return m_items->currentRow();
}

void AttemptWindow::updateButtons()
{
    const int item = currentItem();
    const journal::JournalRecord &r = m_entry.record;
    // Negative for items of the first part and when nothing is selected (-1), so typedWrong is
    // then false and all three buttons are disabled.
    const int part = item - journal::kItemsPerPart;
    // Only a typed answer, handed in, not empty and refused by the marking can be accepted.
    const bool typedWrong = part >= 0 && part < r.partTwo.size() && !r.partTwo[part].right
        && !r.partTwo[part].text.trimmed().isEmpty();
    const journal::TeacherDecisions::Acceptance *decision = typedWrong ? m_decisions.acceptanceFor(r, item) : nullptr;
    m_acceptOne->setEnabled(typedWrong && !decision);
    // A decision with an attempt id holds for that attempt alone and can still be widened to all;
    // one without an id already covers them all. So with no decision both accept buttons are on,
    // with a narrow one this button and undo, with a wide one undo alone.
    m_acceptAll->setEnabled(typedWrong && (!decision || !decision->attempt.isEmpty()));
    m_undo->setEnabled(decision != nullptr);
}

void AttemptWindow::acceptForThisAttempt()
{
    const int item = currentItem();
    // The enabled button is the precondition: updateButtons() has then checked that the item is a
    // typed answer within partTwo, so the index below is in range.
    if (!m_acceptOne->isEnabled())
        return;
    const journal::JournalRecord &r = m_entry.record;
    // The answer is stored in its normalText() form together with its variant and item; r.id at
    // the end limits the decision to this attempt.
    m_decisions.accept({r.variant, item, journal::normalText(r.partTwo[item - journal::kItemsPerPart].text), r.id});
    m_changed();
    fill();
    m_items->setCurrentCell(item, 0);
}

void AttemptWindow::acceptForAllAttempts()
{
    const int item = currentItem();
    if (!m_acceptAll->isEnabled())
        return;
    const journal::JournalRecord &r = m_entry.record;
    const QString normal = journal::normalText(r.partTwo[item - journal::kItemsPerPart].text);
    // Withdraws a decision for this attempt alone before the general one is added, so that the
    // same answer isn't accepted twice and a single undo is enough later.
    m_decisions.undo({r.variant, item, normal, r.id});
    m_decisions.accept({r.variant, item, normal, QString()});
    m_changed();
    fill();
    m_items->setCurrentCell(item, 0);
}

// Lifts whichever decision applies to the selected answer. If it was made for all attempts, it is
// lifted for all of them, not just for this one.
void AttemptWindow::undoDecision()
{
    const int item = currentItem();
    const journal::TeacherDecisions::Acceptance *decision = m_decisions.acceptanceFor(m_entry.record, item);
    if (!decision)
        return;
    // A copy is passed because the pointer may lead into the very collection that undo() changes.
    m_decisions.undo(journal::TeacherDecisions::Acceptance(*decision));
    m_changed();
    fill();
    m_items->setCurrentCell(item, 0);
}

// Uses the figures of the last fill(), so paper and PDF carry the same marks as the window, the
// teacher's decisions included.
QString AttemptWindow::html() const
{
    return report::attemptHtml(m_entry.record, m_figures, m_entry.flags);
}

// Asks nothing, so the path must be chosen beforehand. The page is set to A4 here, whereas print()
// leaves the paper to the dialog.
bool AttemptWindow::savePdf(const QString &path) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QTextDocument document;
    document.setHtml(html());
    report::printDocument(document, printer, true);
    return QFile::exists(path);
}

void AttemptWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // The dialog writes the user's choices into printer itself, which is then used for the output;
    // cancelling leaves before a document is built.
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument document;
    document.setHtml(html());
    report::printDocument(document, printer, true);
}

void AttemptWindow::choosePdf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить PDF"),
                                                      report::inDocuments(m_entry.record.name + QStringLiteral(".pdf")),
                                                      QStringLiteral("PDF (*.pdf)"));
    // An empty path means the dialog was cancelled: nothing is written and no warning appears.
    if (!path.isEmpty() && !savePdf(path))
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Не удалось записать файл %1.").arg(path));
}
