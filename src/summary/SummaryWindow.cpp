#include "SummaryWindow.h"

#include "JournalKeyDialog.h"
#include "SealedRecord.h"

#include "AttemptModel.h"
#include "BarChart.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

using journal::FolderEntry;
using journal::JournalRecord;

namespace {

// "1" ... "15" for part one, "2.1" ... "2.15" for part two's answers in their order.
QString itemLabel(int item)
{
    return item < journal::kItemsPerPart ? QString::number(item + 1)
                                         : QStringLiteral("2.%1").arg(item - journal::kItemsPerPart + 1);
}

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// Where a save dialog starts: the teacher's Documents, never the folder the program was started
// in (on Windows that is Program Files, where a file saved would be hard to find).
QString inDocuments(const QString &fileName)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(fileName);
}

} // namespace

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
    QPushButton *open = button(QStringLiteral("Открыть папку…"), QStringLiteral("OpenFolder"), central);
    QPushButton *reload = button(QStringLiteral("Обновить"), QStringLiteral("Reload"), central);
    QPushButton *csv = button(QStringLiteral("Экспорт в CSV…"), QStringLiteral("ExportCsv"), central);
    QPushButton *printButton = button(QStringLiteral("Печать…"), QStringLiteral("Print"), central);
    QPushButton *pdf = button(QStringLiteral("Сохранить PDF…"), QStringLiteral("SavePdf"), central);
    QPushButton *key = button(QStringLiteral("Ключ журнала…"), QStringLiteral("JournalKey"), central);
    top->addWidget(m_folderLabel, 1);
    for (QPushButton *b : {open, reload, csv, printButton, pdf, key})
        top->addWidget(b);
    connect(key, &QPushButton::clicked, this, [this] {
        JournalKeyDialog(journal::teacherKeyPath(), this).exec();
        openFolder(m_folder); // records sealed to a new key read now
    });
    layout->addLayout(top);

    auto *filters = new QHBoxLayout;
    m_class = new QComboBox(central);
    m_class->setObjectName(QStringLiteral("ClassFilter"));
    m_variant = new QComboBox(central);
    m_variant->setObjectName(QStringLiteral("VariantFilter"));
    m_variant->addItem(QStringLiteral("Все варианты"), 0);
    for (int v = 1; v <= 3; ++v)
        m_variant->addItem(QStringLiteral("Вариант №%1").arg(v), v);
    m_from = new QDateEdit(central);
    m_from->setObjectName(QStringLiteral("DateFrom"));
    m_to = new QDateEdit(central);
    m_to->setObjectName(QStringLiteral("DateTo"));
    for (QDateEdit *date : {m_from, m_to}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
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
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(AttemptModel::Date, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrows go from cell to cell; Tab goes on to the charts and the buttons.
    m_table->setTabKeyNavigation(false);
    m_table->horizontalHeader()->setSectionResizeMode(AttemptModel::Name, QHeaderView::Stretch);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->verticalHeader()->hide();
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
    chartRow->addWidget(caption(QStringLiteral("Диаграммы для: "), m_chartVariant));
    chartRow->addWidget(m_chartVariant);
    chartRow->addWidget(new QLabel(QStringLiteral("(выделенные строки таблицы, а если их нет, все показанные)"), charts));
    chartRow->addStretch(1);
    chartsLayout->addLayout(chartRow);
    auto *chartPair = new QHBoxLayout;
    m_items = new BarChart(charts);
    m_items->setObjectName(QStringLiteral("ItemChart"));
    m_items->setMarkLow(true);
    m_grades = new BarChart(charts);
    m_grades->setObjectName(QStringLiteral("GradeChart"));
    chartPair->addWidget(m_items, 4);
    chartPair->addWidget(m_grades, 1);
    chartsLayout->addLayout(chartPair, 1);
    m_unreadCaption = new QLabel(charts);
    m_unread = new QListWidget(charts);
    m_unread->setObjectName(QStringLiteral("UnreadFiles"));
    m_unread->setMaximumHeight(90);
    chartsLayout->addWidget(m_unreadCaption);
    chartsLayout->addWidget(m_unread);

    auto *splitter = new QSplitter(Qt::Vertical, central);
    splitter->addWidget(m_table);
    splitter->addWidget(charts);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);
    resize(1100, 760);

    connect(open, &QPushButton::clicked, this, &SummaryWindow::chooseFolder);
    connect(reload, &QPushButton::clicked, this, [this] { openFolder(m_folder); });
    connect(csv, &QPushButton::clicked, this, &SummaryWindow::chooseCsv);
    connect(printButton, &QPushButton::clicked, this, &SummaryWindow::print);
    connect(pdf, &QPushButton::clicked, this, &SummaryWindow::choosePdf);
    connect(m_class, qOverload<int>(&QComboBox::currentIndexChanged), this, &SummaryWindow::applyFilters);
    connect(m_variant, qOverload<int>(&QComboBox::currentIndexChanged), this, &SummaryWindow::applyFilters);
    connect(m_from, &QDateEdit::dateChanged, this, &SummaryWindow::applyFilters);
    connect(m_to, &QDateEdit::dateChanged, this, &SummaryWindow::applyFilters);
    connect(m_chartVariant, qOverload<int>(&QComboBox::currentIndexChanged), this, &SummaryWindow::updateCharts);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SummaryWindow::updateCharts);
    updateCharts();
}

bool SummaryWindow::openFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    journal::FolderContents contents = journal::readJournalFolder(folder, journal::folderCacheFile(folder));
    QApplication::restoreOverrideCursor();
    m_folder = folder;
    m_folderLabel->setText(QStringLiteral("Папка журнала: ") + QDir::toNativeSeparators(folder)
                           + (contents.problem.isEmpty() ? QString() : QStringLiteral(" — ") + contents.problem));

    m_unread->clear();
    for (const FolderEntry &entry : contents.unread)
        m_unread->addItem(entry.fileName + QStringLiteral(": ") + entry.problem);
    int edited = 0;
    for (const FolderEntry &entry : contents.records)
        edited += entry.verdict == journal::ReadRecord::Verdict::Edited ? 1 : 0;
    m_unreadCaption->setText(QStringLiteral("Записей: %1, из них изменено вручную: %2. Не прочитано файлов: %3")
                                 .arg(contents.records.size()).arg(edited).arg(contents.unread.size()));
    m_unread->setVisible(!contents.unread.isEmpty());

    QStringList classes;
    QDate first, last;
    for (const FolderEntry &entry : contents.records) {
        const QString className = entry.record.className.simplified();
        if (!classes.contains(className, Qt::CaseInsensitive))
            classes << className;
        const QDate date = entry.record.started.date();
        first = first.isValid() ? std::min(first, date) : date;
        last = last.isValid() ? std::max(last, date) : date;
    }
    std::sort(classes.begin(), classes.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    {
        const QSignalBlocker blockClass(m_class), blockFrom(m_from), blockTo(m_to);
        m_class->clear();
        m_class->addItem(QStringLiteral("Все классы"), QString());
        for (const QString &className : classes)
            m_class->addItem(className, className);
        m_from->setDate(first.isValid() ? first : QDate::currentDate());
        m_to->setDate(last.isValid() ? last : QDate::currentDate());
    }
    m_model->setRecords(std::move(contents.records));
    m_table->setColumnHidden(AttemptModel::Leaving, !m_model->hasLeaving());
    m_table->resizeColumnsToContents();
    applyFilters();
    return contents.problem.isEmpty();
}

void SummaryWindow::applyFilters()
{
    m_filter->setClassName(m_class->currentData().toString());
    m_filter->setVariant(m_variant->currentData().toInt());
    m_filter->setDates(m_from->date(), m_to->date());
    updateCharts();
}

QList<const JournalRecord *> SummaryWindow::chartedRecords() const
{
    QList<const JournalRecord *> records;
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    if (!selected.isEmpty()) {
        for (const QModelIndex &index : selected)
            records << &m_model->entry(m_filter->mapToSource(index).row()).record;
        return records;
    }
    for (int row = 0; row < m_filter->rowCount(); ++row)
        records << &m_model->entry(m_filter->mapToSource(m_filter->index(row, 0)).row()).record;
    return records;
}

void SummaryWindow::updateCharts()
{
    const int variant = m_chartVariant->currentData().toInt();
    const journal::VariantSummary summary = journal::summarizeVariant(chartedRecords(), variant);
    QList<BarChart::Bar> items;
    for (int item = 0; item < journal::kItemCount; ++item) {
        const double share = summary.share(item);
        items.append({itemLabel(item), share,
                      summary.handedIn[item] ? QStringLiteral("%1%").arg(qRound(share * 100)) : QStringLiteral("—")});
    }
    m_items->setBars(QStringLiteral("Вариант №%1: доля верных ответов по заданиям (работ: %2)")
                         .arg(variant).arg(summary.attempts),
                     items, 1.0);
    QList<BarChart::Bar> grades;
    int most = 0;
    for (int grade = 2; grade <= 5; ++grade) {
        const int count = summary.grades[std::size_t(grade - 2)];
        most = std::max(most, count);
        grades.append({QString::number(grade), double(count), QString::number(count)});
    }
    m_grades->setBars(QStringLiteral("Оценки"), grades, most);
}

QList<QStringList> SummaryWindow::shownTable() const
{
    QList<QStringList> rows;
    QStringList heading;
    for (int column = 0; column < AttemptModel::ColumnCount; ++column) {
        if (!m_table->isColumnHidden(column))
            heading << m_filter->headerData(column, Qt::Horizontal).toString();
    }
    rows << heading;
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < AttemptModel::ColumnCount; ++column) {
            if (!m_table->isColumnHidden(column))
                fields << m_filter->index(row, column).data().toString();
        }
        rows << fields;
    }
    return rows;
}

bool SummaryWindow::exportCsv(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(journal::csvBytes(shownTable()));
    return file.commit();
}

void SummaryWindow::printTable(QPrinter &printer) const
{
    const QList<QStringList> rows = shownTable();
    QString html = QStringLiteral("<h3>Журнал класса</h3><p>%1</p><table border='1' cellspacing='0' cellpadding='3'>")
                       .arg(m_folderLabel->text().toHtmlEscaped());
    for (int i = 0; i < rows.size(); ++i) {
        html += QStringLiteral("<tr>");
        for (const QString &field : rows[i])
            html += (i == 0 ? QStringLiteral("<th>%1</th>") : QStringLiteral("<td>%1</td>")).arg(field.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    QTextDocument document;
    document.setHtml(html);
    printer.setPageOrientation(QPageLayout::Landscape);
    document.print(&printer);
}

bool SummaryWindow::savePdf(const QString &path) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printTable(printer);
    return QFile::exists(path);
}

void SummaryWindow::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Папка журнала"), m_folder);
    if (!folder.isEmpty())
        openFolder(folder);
}

void SummaryWindow::chooseCsv()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Экспорт в CSV"),
                                                      inDocuments(QStringLiteral("журнал.csv")),
                                                      QStringLiteral("Таблица CSV (*.csv)"));
    if (!path.isEmpty() && !exportCsv(path))
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Не удалось записать файл %1.").arg(path));
}

void SummaryWindow::choosePdf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить PDF"),
                                                      inDocuments(QStringLiteral("журнал.pdf")),
                                                      QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty() && !savePdf(path))
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Не удалось записать файл %1.").arg(path));
}

void SummaryWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        printTable(printer);
}
