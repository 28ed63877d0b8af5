// «Журнал класса» on a folder written by the test: the table, its sorting and
// filters, the attempts per student, the charts, the files it could not read,
// and the CSV and PDF it writes.
#include "AttemptModel.h"
#include "BarChart.h"
#include "ClassSummary.h"
#include "JournalFixture.h"
#include "SummaryWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace journal;

namespace {

const QDateTime kMonday(QDate(2026, 12, 21), QTime(9, 0), Qt::OffsetFromUTC, 3 * 3600);

struct Student {
    int n;
    const char *name;
    const char *className;
    int variant;
    int day; // after kMonday
};

// Кузнецов Олег tried twice; Белова Ирина's record was edited by hand.
const Student kClass[] = {
    {0, "Кузнецов Олег", "9А", 1, 0}, {1, "Кузнецов Олег", "9А", 1, 0}, {2, "Белова Ирина", "9А", 1, 0},
    {3, "Смирнов Павел", "9А", 2, 0}, {4, "Орлова Вера", "9Б", 1, 1},   {5, "Титов Глеб", "9Б", 3, 1},
    {6, "Яковлева Ольга", "9Б", 1, 2},
};

QString column(const QList<QStringList> &table, int row, AttemptModel::Column c)
{
    return table.value(row).value(c);
}

template<typename T>
T *find(SummaryWindow &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

} // namespace

class TestSummaryWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void tableOfTheFolder();
    void sortingAndFilters();
    void chartsCountTheRowsShown();
    void csvAndPdf();
    void saveDialogsStartInDocuments();
    void tenThousandRecordsOpen();
    void leavingColumn();
    void tabLeavesTheTable_data();
    void tabLeavesTheTable();

private:
    QTemporaryDir m_dir;
    QList<JournalRecord> m_records;
};

void TestSummaryWindow::initTestCase()
{
    for (const Student &s : kClass) {
        const JournalRecord record = fixture::student(s.n, QString::fromUtf8(s.name), QString::fromUtf8(s.className),
                                                      s.variant, kMonday.addDays(s.day).addSecs(60 * s.n));
        if (s.n == 2) {
            QByteArray bytes = recordBytes(record);
            bytes.replace("LAB-02", "LAB-99");
            fixture::putBytes(m_dir.path(), recordFileName(record), bytes);
        } else {
            fixture::put(m_dir.path(), record);
        }
        m_records << record;
    }
    fixture::putBytes(m_dir.path(), QStringLiteral("заметки.txt"), "not a record");
}

void TestSummaryWindow::tableOfTheFolder()
{
    SummaryWindow window;
    QVERIFY(window.openFolder(m_dir.path()));
    const QList<QStringList> table = window.shownTable();
    QCOMPARE(table.size(), 1 + 7);
    QCOMPARE(table.first().value(AttemptModel::Name), QStringLiteral("Фамилия, имя"));
    // In the order of their dates, as the window opens.
    for (int row = 1; row <= 7; ++row) {
        const JournalRecord &r = m_records[row - 1];
        QCOMPARE(column(table, row, AttemptModel::Name), r.name);
        QCOMPARE(column(table, row, AttemptModel::Class), r.className);
        QCOMPARE(column(table, row, AttemptModel::Date), r.started.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        QCOMPARE(column(table, row, AttemptModel::Total), QString::number(*r.total));
        QCOMPARE(column(table, row, AttemptModel::Grade), QString::number(*r.grade));
        QCOMPARE(column(table, row, AttemptModel::PartOne), QString::number(*r.partOnePoints));
        QCOMPARE(column(table, row, AttemptModel::Ending), QStringLiteral("завершена"));
        QCOMPARE(column(table, row, AttemptModel::Attempts), row <= 2 ? QStringLiteral("2") : QStringLiteral("1"));
        QCOMPARE(column(table, row, AttemptModel::Check), row == 3 ? QStringLiteral("изменена вручную") : QString());
    }
    auto *unread = find<QListWidget>(window, "UnreadFiles");
    QCOMPARE(unread->count(), 1);
    QVERIFY(unread->item(0)->text().startsWith(QStringLiteral("заметки.txt: ")));
}

void TestSummaryWindow::sortingAndFilters()
{
    SummaryWindow window;
    window.openFolder(m_dir.path());
    window.table()->sortByColumn(AttemptModel::Total, Qt::DescendingOrder);
    QList<QStringList> table = window.shownTable();
    for (int row = 2; row < table.size(); ++row)
        QVERIFY(column(table, row - 1, AttemptModel::Total).toInt() >= column(table, row, AttemptModel::Total).toInt());

    auto *classes = find<QComboBox>(window, "ClassFilter");
    QCOMPARE(classes->count(), 3); // every class, 9А, 9Б
    classes->setCurrentIndex(classes->findText(QStringLiteral("9Б")));
    table = window.shownTable();
    QCOMPARE(table.size(), 1 + 3);
    for (int row = 1; row < table.size(); ++row)
        QCOMPARE(column(table, row, AttemptModel::Class), QStringLiteral("9Б"));

    auto *variants = find<QComboBox>(window, "VariantFilter");
    variants->setCurrentIndex(variants->findData(1));
    QCOMPARE(window.shownTable().size(), 1 + 2); // Орлова, Яковлева
    find<QDateEdit>(window, "DateFrom")->setDate(kMonday.date().addDays(2));
    table = window.shownTable();
    QCOMPARE(table.size(), 1 + 1);
    QCOMPARE(column(table, 1, AttemptModel::Name), QStringLiteral("Яковлева Ольга"));

    classes->setCurrentIndex(0);
    variants->setCurrentIndex(0);
    find<QDateEdit>(window, "DateFrom")->setDate(kMonday.date());
    find<QDateEdit>(window, "DateTo")->setDate(kMonday.date());
    QCOMPARE(window.shownTable().size(), 1 + 4);
}

void TestSummaryWindow::chartsCountTheRowsShown()
{
    SummaryWindow window;
    window.openFolder(m_dir.path());
    auto *items = find<BarChart>(window, "ItemChart");
    auto *grades = find<BarChart>(window, "GradeChart");
    const auto expectShares = [&](const QList<int> &students) {
        QCOMPARE(items->bars().size(), kItemCount);
        for (int item = 0; item < kItemCount; ++item) {
            int right = 0;
            for (int n : students)
                right += fixture::rightItem(n, item) ? 1 : 0;
            QCOMPARE(items->bars()[item].value, double(right) / students.size());
        }
        std::array<int, 4> expected{};
        for (int n : students)
            ++expected[std::size_t(*m_records[n].grade - 2)];
        for (int g = 0; g < 4; ++g)
            QCOMPARE(grades->bars()[g].value, double(expected[std::size_t(g)]));
    };
    // Variant 1 of every row shown: students 0, 1, 2, 4, 6.
    expectShares({0, 1, 2, 4, 6});
    QCOMPARE(items->bars()[0].label, QStringLiteral("1"));
    QCOMPARE(items->bars()[15].label, QStringLiteral("2.1"));

    auto *classes = find<QComboBox>(window, "ClassFilter");
    classes->setCurrentIndex(classes->findText(QStringLiteral("9Б")));
    expectShares({4, 6});
    // Selected rows count instead of all shown ones.
    window.table()->selectRow(0); // Орлова Вера, the first of 9Б by date
    expectShares({4});
    window.table()->clearSelection();
    auto *chartVariant = find<QComboBox>(window, "ChartVariant");
    chartVariant->setCurrentIndex(chartVariant->findData(3));
    expectShares({5});
    QVERIFY(!items->grab().isNull());
}

void TestSummaryWindow::csvAndPdf()
{
    SummaryWindow window;
    window.openFolder(m_dir.path());
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("журнал.csv"));
    QVERIFY(window.exportCsv(csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(bytes.mid(3), csvBytes(window.shownTable()).mid(3));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.first(),
             QStringLiteral("Дата;Класс;Фамилия, имя;Вариант;Часть 1;Часть 2;Всего;Оценка;Работа;Попыток;Проверка"));
    QVERIFY(lines.at(1).startsWith(QStringLiteral("21.12.2026 09:00;9А;Кузнецов Олег;1;")));

    const QString pdf = out.filePath(QStringLiteral("журнал.pdf"));
    QVERIFY(window.savePdf(pdf));
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QVERIFY(printed.read(5) == "%PDF-");
    QVERIFY(printed.size() > 2000);
}

// Each save dialog opens in the teacher's Documents (here a folder of the test's own), not in the
// folder the program was started from.
void TestSummaryWindow::saveDialogsStartInDocuments()
{
    QTemporaryDir home;
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(QDir().mkpath(documents));
    SummaryWindow window;
    for (const char *name : {"ExportCsv", "SavePdf"}) {
        QString shown;
        QTimer::singleShot(0, &window, [&shown] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<QFileDialog *>(widget)) {
                    shown = dialog->directory().absolutePath();
                    dialog->reject();
                }
            }
        });
        window.findChild<QPushButton *>(QLatin1String(name))->click();
        QCOMPARE(shown, QDir(documents).absolutePath());
    }
    qputenv("HOME", realHome);
}

void TestSummaryWindow::tenThousandRecordsOpen()
{
    QTemporaryDir dir;
    fixture::putManyStudents(dir.path(), 10000, kMonday);
    QStandardPaths::setTestModeEnabled(true); // the cache in a folder of the tests
    QFile::remove(folderCacheFile(dir.path()));
    SummaryWindow window;
    window.show();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(window.openFolder(dir.path()));
    QCoreApplication::processEvents();
    const qint64 firstMs = clock.restart();
    QVERIFY(window.openFolder(dir.path()));
    QCoreApplication::processEvents();
    const qint64 ms = clock.elapsed();
    qInfo("10000 records opened and shown in %lld ms, again in %lld ms", firstMs, ms);
    QFile::remove(folderCacheFile(dir.path()));
    QCOMPARE(window.table()->model()->rowCount(), 10000);
    QVERIFY2(ms < 10000, qPrintable(QString::number(ms)));
}

// Per attempt, how many times and how long in all the student left the test;
// the column shows only for a folder where leaving was recorded. An attempt
// the time limit ended says so.
void TestSummaryWindow::leavingColumn()
{
    {
        SummaryWindow window;
        QVERIFY(window.openFolder(m_dir.path()));
        QCOMPARE(window.shownTable().first().size(), int(AttemptModel::Leaving));
        QVERIFY(!window.shownTable().first().contains(QStringLiteral("Переключения")));
    }
    QTemporaryDir dir;
    JournalRecord away = fixture::student(1, QStringLiteral("Анна"), QStringLiteral("9А"), 1, kMonday);
    away.absences = QList<JournalRecord::Absence>{{kMonday.addSecs(125), 25000}, {kMonday.addSecs(600), 6200}};
    away.timeRanOut = true;
    JournalRecord stayed = fixture::student(2, QStringLiteral("Борис"), QStringLiteral("9А"), 1, kMonday.addSecs(60));
    stayed.absences.emplace();
    const JournalRecord unrecorded = fixture::student(3, QStringLiteral("Вера"), QStringLiteral("9А"), 1,
                                                      kMonday.addSecs(120));
    for (const JournalRecord &record : {away, stayed, unrecorded})
        fixture::put(dir.path(), record);
    SummaryWindow window;
    QVERIFY(window.openFolder(dir.path()));
    const QList<QStringList> table = window.shownTable();
    QCOMPARE(table.first().value(AttemptModel::Leaving), QStringLiteral("Переключения"));
    QCOMPARE(column(table, 1, AttemptModel::Leaving), QStringLiteral("2 (0:32)"));
    QCOMPARE(column(table, 2, AttemptModel::Leaving), QStringLiteral("0"));
    QCOMPARE(column(table, 3, AttemptModel::Leaving), QString());
    QCOMPARE(column(table, 1, AttemptModel::Ending), QStringLiteral("время вышло"));
    QCOMPARE(column(table, 2, AttemptModel::Ending), QStringLiteral("завершена"));
    auto *view = find<QTableView>(window, "AttemptTable");
    QVERIFY(view && !view->isColumnHidden(AttemptModel::Leaving));
    const QString list = view->model()->index(0, AttemptModel::Leaving).data(Qt::ToolTipRole).toString();
    QCOMPARE(list, QStringLiteral("09:02:05 — 0:25\n09:10:00 — 0:07"));
    // Sorted by the time away: not recorded, none, then the longest last.
    view->sortByColumn(AttemptModel::Leaving, Qt::AscendingOrder);
    QCOMPARE(column(window.shownTable(), 3, AttemptModel::Name), QStringLiteral("Анна"));
    QCOMPARE(column(window.shownTable(), 1, AttemptModel::Name), QStringLiteral("Вера"));
}

void TestSummaryWindow::tabLeavesTheTable_data()
{
    QTest::addColumn<bool>("lastCell"); // else the first
    QTest::addColumn<int>("modifiers");
    QTest::addRow("Tab from the last cell") << true << int(Qt::NoModifier);
    QTest::addRow("Tab from the first cell") << false << int(Qt::NoModifier);
    QTest::addRow("Shift+Tab from the last cell") << true << int(Qt::ShiftModifier);
}

// The arrows move from cell to cell; Tab and Shift+Tab go on to the window's
// other controls (the charts, the buttons), which a teacher who works by
// keys never reached while they went round the cells.
void TestSummaryWindow::tabLeavesTheTable()
{
    QFETCH(bool, lastCell);
    QFETCH(int, modifiers);
    SummaryWindow window;
    QVERIFY(window.openFolder(m_dir.path()));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTableView *table = window.table();
    table->setFocus();
    QTRY_VERIFY(table->hasFocus());
    QAbstractItemModel *model = table->model();
    table->setCurrentIndex(lastCell ? model->index(model->rowCount() - 1, model->columnCount() - 1)
                                    : model->index(0, 0));
    QTest::keyClick(table, Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
    QVERIFY2(!table->hasFocus(), qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                       : QStringLiteral("(none)")));
}

QTEST_MAIN(TestSummaryWindow)
#include "tst_summarywindow.moc"
