// «Журнал класса» on a folder written by the test: the table, its sorting and
// filters, the attempts per student, the charts, the files it could not read,
// and the CSV and PDF it writes.
#include "AttemptModel.h"
#include "BarChart.h"
#include "ClassSummary.h"
#include "JournalFixture.h"
#include "SummaryWindow.h"

#include "AttemptWindow.h"
#include "JournalKeyDialog.h"
#include "SealedRecord.h"
#include "DurableFile.h"
#include "ItemAnalysisView.h"

#include "AnswerSheet.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>

#include <functional>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace journal;

namespace {

const QDateTime kMonday(QDate(2026, 12, 21), QTime(9, 0), Qt::OffsetFromUTC, 3 * 3600);

struct Student {
    int n; // also the index in kClass
    const char *name;
    const char *className;
    int variant;
    int day; // after kMonday
    bool finished;
};

// In the order of their dates. Кузнецов Олег tried twice and left a third
// attempt; Белова Ирина's record was edited by hand; Лаптев Денис scored 7
// (one digit: sorted as text it would come above 36); Зуев Антон wrote «9б»
// for 9Б, in January (sorted as text, «02.01.2027» would come first).
const Student kClass[] = {
    {0, "Кузнецов Олег", "9А", 1, 0, true}, {1, "Кузнецов Олег", "9А", 1, 0, true},
    {2, "Белова Ирина", "9А", 1, 0, true},  {3, "Смирнов Павел", "9А", 2, 0, true},
    {4, "Орлова Вера", "9Б", 1, 1, true},   {5, "Титов Глеб", "9Б", 3, 1, true},
    {6, "Яковлева Ольга", "9Б", 1, 2, true}, {7, "Лаптев Денис", "9А", 3, 2, true},
    {8, "Кузнецов Олег", "9А", 1, 3, false}, {9, "Зуев Антон", "9б", 2, 12, true},
};
constexpr int kRows = int(std::size(kClass));

// Part one: 3 right; part two: the four capitals. 3 + 4 = 7, «2».
void lowScore(JournalRecord &record)
{
    for (int i = 0; i < kItemsPerPart; ++i) {
        record.partOne[i].right = i < 3;
        record.partTwo[i].right = i < 4;
    }
    record.partOnePoints = 3;
    record.partTwoPoints = 4;
    record.total = 7;
    record.grade = 2;
}

QMap<QString, QByteArray> filesOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly))
            files.insert(info.fileName(), file.readAll());
    }
    return files;
}

// Runs check on the attempt window once it is open, then closes it.
void onAttemptWindow(const std::function<void(AttemptWindow &)> &check)
{
    QTimer::singleShot(0, [check] {
        auto *window = qobject_cast<AttemptWindow *>(QApplication::activeModalWidget());
        QVERIFY(window);
        check(*window);
        window->accept();
    });
}

// Poppler's tools read the PDFs back. On Linux they are part of the suite (build.sh installs
// poppler-utils); the Windows build under Wine has no Windows build of them, and checks less.
#ifdef Q_OS_WIN
#define REQUIRE_POPPLER() return
#else
#define REQUIRE_POPPLER()                                                                              \
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()                    \
                 && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()             \
                 && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(),              \
             "pdftoppm, pdftotext and pdfinfo (poppler-utils) are needed: bash build.sh test installs them")
#endif

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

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
    void cleanupTestCase();
    void tableOfTheFolder();
    void sortingAndFilters();
    void chartsCountTheRowsShown();
    void csvAndPdf();
    void attemptWindow();
    void attemptWindowShowsNoKey();
    void teacherDecisions();
    void lastAndBest();
    void reportPdf();
    void chartCaptions();
    void chartLabelsDoNotRunTogether_data();
    void chartLabelsDoNotRunTogether();
    void fitsSmallScreens();
    void saveDialogsStartInDocuments();
    void tenThousandRecordsOpen();
    void leavingColumn();
    void tabLeavesTheTable_data();
    void tabLeavesTheTable();
    void focusAfterReading_data();
    void focusAfterReading();
    void filtersSayTheirValue_data();
    void filtersSayTheirValue();

private:
    QTemporaryDir m_dir; // the journal folder, its teacher's file beside it, and the summary's cache
    QString m_folder;
    QString m_cache;
    QList<JournalRecord> m_records;
    QMap<QString, QByteArray> m_files; // the folder's files as the students' programs left them
};

void TestSummaryWindow::initTestCase()
{
    m_folder = m_dir.filePath(QStringLiteral("Журнал"));
    m_cache = m_dir.filePath(QStringLiteral("cache"));
    QVERIFY(QDir().mkpath(m_folder));
    // Whatever the summary writes into this user's profile would land here.
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("home-cache")).toUtf8());
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("home-data")).toUtf8());
    for (const Student &s : kClass) {
        JournalRecord record = fixture::student(s.n, QString::fromUtf8(s.name), QString::fromUtf8(s.className),
                                                s.variant, kMonday.addDays(s.day).addSecs(60 * s.n), s.finished);
        if (s.n == 7)
            lowScore(record);
        if (s.n == 2) {
            QByteArray bytes = recordBytes(record);
            bytes.replace("LAB-02", "LAB-99");
            fixture::putBytes(m_folder, recordFileName(record), bytes);
        } else {
            fixture::put(m_folder, record);
        }
        m_records << record;
    }
    fixture::putBytes(m_folder, QStringLiteral("заметки.txt"), "not a record");
    // A delivery under way: a whole record under its temporary name is not an attempt yet.
    const JournalRecord partial = fixture::student(10, QStringLiteral("Призрак"), QStringLiteral("9А"), 1, kMonday);
    fixture::putBytes(m_folder, recordFileName(partial) + QLatin1String(kPartialSuffix), recordBytes(partial));
    m_files = filesOf(m_folder);
}

// Nothing of the summary's in the user's profile, and the students' files as they were.
void TestSummaryWindow::cleanupTestCase()
{
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("home-cache"))));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("home-data"))));
    QCOMPARE(filesOf(m_folder), m_files);
}

void TestSummaryWindow::tableOfTheFolder()
{
    SummaryWindow window;
    window.setCacheDirectory(m_cache);
    window.show(); // as the teacher has it: the view learns of the rows as they come
    QVERIFY(window.openFolder(m_folder));
    const QList<QStringList> table = window.shownTable();
    QCOMPARE(table.size(), 1 + kRows); // the .part file is no attempt
    QCOMPARE(window.table()->verticalHeader()->count(), kRows); // and the view shows them
    QCOMPARE(table.first().value(AttemptModel::Name), QStringLiteral("Фамилия, имя"));
    const auto number = [](const std::optional<int> &value) { return value ? QString::number(*value) : QStringLiteral("—"); };
    // In the order of their dates, as the window opens.
    for (int row = 1; row <= kRows; ++row) {
        const JournalRecord &r = m_records[row - 1];
        QCOMPARE(column(table, row, AttemptModel::Name), r.name);
        QCOMPARE(column(table, row, AttemptModel::Class), r.className);
        QCOMPARE(column(table, row, AttemptModel::Date), r.started.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        QCOMPARE(column(table, row, AttemptModel::Total), number(r.total));
        QCOMPARE(column(table, row, AttemptModel::Grade), number(r.grade));
        QCOMPARE(column(table, row, AttemptModel::PartOne), number(r.partOnePoints));
        QCOMPARE(column(table, row, AttemptModel::PartTwo), number(r.partTwoPoints));
        QCOMPARE(column(table, row, AttemptModel::Ending), r.total ? QStringLiteral("завершена") : QStringLiteral("прервана"));
        const bool kuznetsov = r.name == QStringLiteral("Кузнецов Олег");
        QCOMPARE(column(table, row, AttemptModel::Attempts), kuznetsov ? QStringLiteral("3") : QStringLiteral("1"));
        QCOMPARE(column(table, row, AttemptModel::Check), row == 3 ? QStringLiteral("изменена вручную") : QString());
    }
    auto *unread = find<QListWidget>(window, "UnreadFiles");
    QCOMPARE(unread->count(), 1);
    QVERIFY(unread->item(0)->text().startsWith(QStringLiteral("заметки.txt: ")));
}

void TestSummaryWindow::sortingAndFilters()
{
    SummaryWindow window;
    window.setCacheDirectory(m_cache);
    window.openFolder(m_folder);
    // Totals as numbers: 7 below 36 (as text it would sort above), the abandoned attempt's «—» last.
    window.table()->sortByColumn(AttemptModel::Total, Qt::DescendingOrder);
    QList<QStringList> table = window.shownTable();
    QStringList totals;
    for (int row = 1; row < table.size(); ++row)
        totals << column(table, row, AttemptModel::Total);
    QList<int> expected;
    for (const JournalRecord &r : m_records)
        expected << r.total.value_or(-1);
    std::sort(expected.begin(), expected.end(), std::greater<int>());
    QStringList expectedTotals;
    for (int total : expected)
        expectedTotals << (total < 0 ? QStringLiteral("—") : QString::number(total));
    QCOMPARE(totals, expectedTotals);
    // Dates as times: January 2027 after December 2026.
    window.table()->sortByColumn(AttemptModel::Date, Qt::DescendingOrder);
    table = window.shownTable();
    QCOMPARE(column(table, 1, AttemptModel::Name), QStringLiteral("Зуев Антон"));
    QCOMPARE(column(table, kRows, AttemptModel::Name), QStringLiteral("Кузнецов Олег"));
    window.table()->sortByColumn(AttemptModel::Date, Qt::AscendingOrder);

    auto *classes = find<QComboBox>(window, "ClassFilter");
    QCOMPARE(classes->count(), 3); // every class, 9А, 9Б (and «9б» is 9Б)
    classes->setCurrentIndex(classes->findText(QStringLiteral("9Б")));
    table = window.shownTable();
    QCOMPARE(table.size(), 1 + 4);
    for (int row = 1; row < table.size(); ++row)
        QCOMPARE(classKey(column(table, row, AttemptModel::Class)), classKey(QStringLiteral("9Б")));
    // «Обновить» keeps the class.
    QSignalSpy reloaded(&window, &SummaryWindow::folderOpened);
    find<QPushButton>(window, "Reload")->click();
    QVERIFY(reloaded.wait(60000));
    QCOMPARE(classes->currentText(), QStringLiteral("9Б"));
    QCOMPARE(window.shownTable().size(), 1 + 4);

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
    window.setCacheDirectory(m_cache);
    window.openFolder(m_folder);
    auto *items = find<BarChart>(window, "ItemChart");
    auto *grades = find<BarChart>(window, "GradeChart");
    // Of students, those that handed in each part; the grades of the finished ones.
    const auto expectShares = [&](const QList<int> &students) {
        QCOMPARE(items->bars().size(), kItemCount);
        for (int item = 0; item < kItemCount; ++item) {
            int right = 0, handedIn = 0;
            for (int n : students) {
                if (item >= kItemsPerPart && !kClass[n].finished)
                    continue;
                ++handedIn;
                right += fixture::rightItem(n, item) ? 1 : 0;
            }
            QCOMPARE(items->bars()[item].value, handedIn ? double(right) / handedIn : 0.0);
        }
        std::array<int, 4> expected{};
        for (int n : students) {
            if (m_records[n].grade)
                ++expected[std::size_t(*m_records[n].grade - 2)];
        }
        for (int g = 0; g < 4; ++g)
            QCOMPARE(grades->bars()[g].value, double(expected[std::size_t(g)]));
    };
    // Variant 1 of every row shown: students 0, 1, 4, 6 and 8 (abandoned: part one only);
    // Белова's edited record is left out until the teacher counts it.
    expectShares({0, 1, 4, 6, 8});
    QVERIFY2(find<QLabel>(window, "Counted")->text().contains(QStringLiteral("Не учтено с пометками проверки: 1")),
             qPrintable(find<QLabel>(window, "Counted")->text()));
    window.decisions().setIncluded(m_records[2].id, true);
    window.decisionsChanged();
    expectShares({0, 1, 2, 4, 6, 8});
    window.decisions().setIncluded(m_records[2].id, false);
    window.decisionsChanged();
    expectShares({0, 1, 4, 6, 8});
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
    window.setCacheDirectory(m_cache);
    window.openFolder(m_folder);
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("журнал.csv"));
    QVERIFY(window.exportCsv(csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(bytes.mid(3), csvBytes(window.shownTable(true)).mid(3));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + kRows);
    QCOMPARE(lines.first(),
             QStringLiteral("Дата;Класс;Фамилия, имя;Вариант;Часть 1;Часть 2;Всего;Оценка;Работа;Попыток;Проверка;№1;№2;№3;"
                            "№4;№5;№6;№7;№8;№9;№10;№11;№12;№13;№14;№15;№2.1;№2.2;№2.3;№2.4;№2.5;№2.6;№2.7;№2.8;"
                            "№2.9;№2.10;№2.11;№2.12;№2.13;№2.14;№2.15"));
    QVERIFY(lines.at(1).startsWith(QStringLiteral("21.12.2026 09:00;9А;Кузнецов Олег;1;")));
    // The item marks of the first row: 1 right, 0 wrong.
    const QStringList fields = lines.at(1).split(QLatin1Char(';'));
    const int firstItem = int(lines.first().split(QLatin1Char(';')).indexOf(QStringLiteral("№1")));
    for (int item = 0; item < kItemCount; ++item)
        QCOMPARE(fields.value(firstItem + item), fixture::rightItem(0, item) ? QStringLiteral("1") : QStringLiteral("0"));
    // The abandoned attempt has no marks for part two.
    const QStringList abandoned = lines.at(1 + 8).split(QLatin1Char(';'));
    QCOMPARE(abandoned.value(AttemptModel::Ending), QStringLiteral("прервана"));
    QCOMPARE(abandoned.value(firstItem + kItemsPerPart), QString());

    const QString pdf = out.filePath(QStringLiteral("журнал.pdf"));
    QVERIFY(window.savePdf(pdf));
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QVERIFY(printed.read(5) == "%PDF-");
    QVERIFY(printed.size() > 2000);
}

// Enter on a row opens its attempt: every item with the answer given, right or wrong, points.
void TestSummaryWindow::attemptWindow()
{
    SummaryWindow window;
    window.setCacheDirectory(m_cache);
    window.openFolder(m_folder);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.table()->setFocus();
    window.table()->setCurrentIndex(window.table()->model()->index(0, 0)); // Кузнецов Олег, the first
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("попытка.pdf"));
    bool checked = false;
    onAttemptWindow([&](AttemptWindow &attempt) {
        const JournalRecord &r = m_records[0];
        QTableWidget *items = attempt.items();
        QCOMPARE(items->rowCount(), kItemCount);
        const auto cell = [&](int row, int column) { return items->item(row, column)->text(); };
        QCOMPARE(cell(0, 0), QStringLiteral("1"));
        QVERIFY(!cell(0, 1).isEmpty() && !cell(0, 1).at(0).isDigit()); // the number is in its own column
        QVERIFY2(cell(0, 2).startsWith(QStringLiteral("1) ")), qPrintable(cell(0, 2))); // the fixture chose i % 4 + 1
        QVERIFY(cell(2, 2).startsWith(QStringLiteral("3) ")));
        for (int item = 0; item < kItemCount; ++item) {
            const bool right = fixture::rightItem(0, item);
            QCOMPARE(cell(item, 3), right ? QStringLiteral("да") : QStringLiteral("нет"));
            QCOMPARE(cell(item, 4), QString::number(right ? itemPoints(item) : 0));
        }
        QCOMPARE(cell(15, 0), QStringLiteral("2.1"));
        QCOMPARE(cell(15, 2), r.partTwo[0].text);
        QVERIFY(cell(15, 1).startsWith(QStringLiteral("Столица: ")));
        const QString heading = attempt.findChild<QLabel *>(QStringLiteral("AttemptHeading"))->text();
        QVERIFY(heading.contains(r.name));
        QVERIFY(heading.contains(QStringLiteral("всего %1, оценка %2").arg(*r.total).arg(*r.grade)));
        QVERIFY(attempt.savePdf(pdf));
        checked = true;
    });
    QTest::keyClick(window.table(), Qt::Key_Return);
    QVERIFY(checked);
    REQUIRE_POPPLER();
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.contains(QStringLiteral("Кузнецов Олег")));
    QVERIFY(text.contains(QStringLiteral("Вариант №1")));
}

// For a student who typed nothing right, no right answer appears anywhere in the window or on its page.
void TestSummaryWindow::attemptWindowShowsNoKey()
{
    for (int variant = 1; variant <= 3; ++variant) {
        FolderEntry entry;
        entry.record = fixture::student(0, QStringLiteral("Пустов Иван"), QStringLiteral("9А"), variant, kMonday);
        for (JournalRecord::Text &text : entry.record.partTwo) {
            text.text = QStringLiteral("не знаю");
            text.right = false;
        }
        for (JournalRecord::Choice &choice : entry.record.partOne)
            choice.position.reset();
        TeacherDecisions decisions;
        AttemptWindow attempt(entry, decisions, [] {});
        // All but the items' own texts, which the student saw on the test.
        QString shown = attempt.html() + attempt.findChild<QLabel *>(QStringLiteral("AttemptHeading"))->text();
        for (int row = 0; row < attempt.items()->rowCount(); ++row) {
            shown.remove(attempt.items()->item(row, 1)->text().toHtmlEscaped());
            for (int column : {0, 2, 3, 4})
                shown += QLatin1Char('\n') + attempt.items()->item(row, column)->text();
        }
        const answersheet::Variant &sheet = answersheet::variant(variant);
        QStringList answers;
        for (const char *capital : sheet.capitals)
            answers << QString::fromUtf8(capital);
        for (const auto &accepted : sheet.written) {
            for (const char *answer : accepted)
                answers << QString::fromUtf8(answer);
        }
        for (const QString &answer : answers) {
            const QRegularExpression word(QStringLiteral("(^|\\W)") + QRegularExpression::escape(answer) + QStringLiteral("($|\\W)"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
            QVERIFY2(!shown.contains(word), qPrintable(QStringLiteral("вариант %1: %2").arg(variant).arg(answer)));
        }
    }
}

// The teacher accepts a typed answer: every figure follows, and undoing restores them; the
// students' files stay byte for byte as they were (cleanupTestCase).
void TestSummaryWindow::teacherDecisions()
{
    SummaryWindow window;
    window.setCacheDirectory(m_cache);
    window.openFolder(m_folder);
    QVERIFY(!window.decisionsPath().startsWith(m_folder + QLatin1Char('/')));
    const QList<QStringList> before = window.shownTable(true);
    // Item 2.5 (a term, two points): the fixture's text is the same for every student; wrong for
    // 0, 1, 5, 6 and 9 (rightItem), of whom 0, 1 and 6 are variant 1 and finished. The analysis
    // counts 0, 1, 4 and 6: Белова is flagged, the abandoned attempt handed in no part two.
    const int term = kItemsPerPart + 4;
    auto *analysis = window.findChild<ItemAnalysisView *>(QStringLiteral("ItemAnalysis"));
    QTreeWidget *tree = analysis->tree();
    QTreeWidgetItem *termItem = tree->topLevelItem(term);
    QVERIFY(termItem->text(0).startsWith(QStringLiteral("2.5. ")));
    QCOMPARE(termItem->childCount(), 1); // one text, typed by all
    QCOMPARE(termItem->child(0)->text(1), QStringLiteral("4"));
    QCOMPARE(termItem->child(0)->text(2), QStringLiteral("1 из 4"));
    tree->setCurrentItem(termItem->child(0));
    analysis->acceptCurrent();
    QVERIFY(QFileInfo::exists(window.decisionsPath()));

    const QList<QStringList> after = window.shownTable(true);
    int recounted = 0;
    for (int row = 1; row < after.size(); ++row) {
        const JournalRecord &r = m_records[row - 1];
        const bool changes = r.variant == 1 && r.total && !fixture::rightItem(int(row - 1), term);
        QCOMPARE(column(after, row, AttemptModel::Total), changes ? QString::number(*r.total + 2) : column(before, row, AttemptModel::Total));
        const int mark = int(before.first().indexOf(QStringLiteral("№1"))) + term;
        QCOMPARE(after[row].value(mark), changes ? QStringLiteral("1") : before[row].value(mark));
        QCOMPARE(column(after, row, AttemptModel::Check).contains(QStringLiteral("пересчитано учителем")), changes);
        recounted += changes ? 1 : 0;
    }
    QCOMPARE(recounted, 3);
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("после.csv"));
    QVERIFY(window.exportCsv(csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), csvBytes(after));
    QVERIFY(window.reportHtml().contains(QStringLiteral("пересчитано учителем")));

    // A new window reads the teacher's file: the same figures.
    {
        SummaryWindow again;
        again.setCacheDirectory(m_cache);
        again.openFolder(m_folder);
        QCOMPARE(again.shownTable(true), after);
    }
    tree = analysis->tree();
    tree->setCurrentItem(tree->topLevelItem(term)->child(0));
    analysis->undoCurrent();
    QCOMPARE(window.shownTable(true), before);

    // For one attempt only, from its window.
    window.show();
    onAttemptWindow([&](AttemptWindow &attempt) {
        attempt.items()->setCurrentCell(term, 0);
        attempt.acceptForThisAttempt();
        QCOMPARE(attempt.items()->item(term, 3)->text(), QStringLiteral("да, засчитано учителем"));
    });
    window.openAttempt(0);
    QList<QStringList> one = window.shownTable(true);
    QCOMPARE(column(one, 1, AttemptModel::Total), QString::number(*m_records[0].total + 2));
    QCOMPARE(column(one, 2, AttemptModel::Total), column(before, 2, AttemptModel::Total));
    onAttemptWindow([&](AttemptWindow &attempt) {
        attempt.items()->setCurrentCell(term, 0);
        attempt.undoDecision();
    });
    window.openAttempt(0);
    QCOMPARE(window.shownTable(true), before);
    QVERIFY(QFile::remove(window.decisionsPath()));
}

// Each student's last or best attempt: Кузнецов's three become one, the denominators say so.
void TestSummaryWindow::lastAndBest()
{
    SummaryWindow window;
    window.setCacheDirectory(m_cache);
    window.openFolder(m_folder);
    auto *scope = find<QComboBox>(window, "Scope");
    const auto names = [&] {
        QStringList all;
        const QList<QStringList> table = window.shownTable();
        for (int row = 1; row < table.size(); ++row)
            all << column(table, row, AttemptModel::Name) + QLatin1Char(' ') + column(table, row, AttemptModel::Total);
        return all;
    };
    scope->setCurrentIndex(scope->findData(int(Scope::Last)));
    QStringList last = names();
    QCOMPARE(last.size(), kRows - 2);
    QVERIFY(last.contains(QStringLiteral("Кузнецов Олег —"))); // the abandoned one was his last
    QVERIFY(find<QLabel>(window, "Counted")->text().startsWith(QStringLiteral("Считается последняя попытка ученика")));
    scope->setCurrentIndex(scope->findData(int(Scope::Best)));
    const int best = std::max(*m_records[0].total, *m_records[1].total);
    QVERIFY(names().contains(QStringLiteral("Кузнецов Олег %1").arg(best)));
    QCOMPARE(names().size(), kRows - 2);
    // The grade chart counts one attempt a student.
    int graded = 0;
    for (const BarChart::Bar &bar : find<BarChart>(window, "GradeChart")->bars())
        graded += int(bar.value);
    QCOMPARE(graded, 3); // variant 1: Кузнецов's best, Орлова, Яковлева; Белова flagged
    scope->setCurrentIndex(scope->findData(int(Scope::All)));
    QCOMPARE(names().size(), kRows);
}

// The report as a head teacher gets it, rendered and read back.
void TestSummaryWindow::reportPdf()
{
    SummaryWindow window;
    window.setCacheDirectory(m_cache);
    window.openFolder(m_folder);
    auto *classes = find<QComboBox>(window, "ClassFilter");
    classes->setCurrentIndex(classes->findText(QStringLiteral("9А")));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("отчёт.pdf"));
    QVERIFY(window.savePdf(pdf));
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly) && printed.read(5) == "%PDF-");
    REQUIRE_POPPLER();
    const QString png = out.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), pdf, png});
    QVERIFY(!QDir(out.path()).entryList({QStringLiteral("page*.png")}).isEmpty());
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).simplified();
    QVERIFY2(text.contains(QStringLiteral("Итоговая контрольная работа по курсу географии")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Класс: 9А")));
    QVERIFY(text.contains(QStringLiteral("Даты: 21.12.2026 — 24.12.2026")));
    QVERIFY(text.contains(QStringLiteral("Напечатано ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
    // 9А counted: Кузнецов twice, Смирнов, Лаптев (7, «2»); Белова flagged, the abandoned one has no grade.
    std::array<int, 4> grades{};
    double sum = 0;
    for (int n : {0, 1, 3, 7}) {
        ++grades[std::size_t(*m_records[n].grade - 2)];
        sum += *m_records[n].total;
    }
    QVERIFY2(text.contains(QStringLiteral("Оценки (завершённых работ 4): «5» — %1, «4» — %2, «3» — %3, «2» — %4.")
                               .arg(grades[3]).arg(grades[2]).arg(grades[1]).arg(grades[0])),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Средний балл: %1 из 41").arg(QLocale(QLocale::Russian).toString(sum / 4, 'f', 1))));
    QVERIFY2(text.contains(QStringLiteral("Лаптев Денис")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Орлова Вера")));
    QVERIFY(text.contains(QStringLiteral("Обозначения")));
}

void TestSummaryWindow::chartCaptions()
{
    SummaryWindow window;
    QStringList captions;
    for (const QLabel *label : window.findChildren<QLabel *>())
        captions << label->text();
    QVERIFY(captions.contains(QStringLiteral("Диаграммы для:")));
    QVERIFY(captions.contains(QStringLiteral("С&читать:")));
}

void TestSummaryWindow::chartLabelsDoNotRunTogether_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pointSize"); // 9 at 100 %; the same chart in a larger font stands for 125 % and 150 %
    for (int width : {420, 700, 1100}) {
        for (int points : {9, 11, 14})
            QTest::addRow("%d px, %d pt", width, points) << width << points;
    }
}

// No two labels or values touch, whatever the chart's width and font; each part's first item is labelled.
void TestSummaryWindow::chartLabelsDoNotRunTogether()
{
    QFETCH(int, width);
    QFETCH(int, pointSize);
    BarChart chart;
    QFont font = chart.font();
    font.setPointSize(pointSize);
    chart.setFont(font);
    QList<BarChart::Bar> bars;
    for (int item = 0; item < kItemCount; ++item)
        bars.append({item < kItemsPerPart ? QString::number(item + 1) : QStringLiteral("2.%1").arg(item - kItemsPerPart + 1),
                     0.6, QStringLiteral("60%")});
    chart.setBars(QStringLiteral("Доли"), bars, 1.0);
    chart.resize(width, 220);
    for (const QList<QRect> &rects : {chart.labelRects(), chart.valueRects()}) {
        QCOMPARE(rects.size(), kItemCount);
        QRect before;
        for (const QRect &rect : rects) {
            if (rect.isNull())
                continue;
            QVERIFY(rect.width() >= QFontMetrics(font).horizontalAdvance(QStringLiteral("1")));
            if (!before.isNull())
                QVERIFY2(rect.left() > before.right() + 1, qPrintable(QStringLiteral("%1 after %2").arg(rect.left()).arg(before.right())));
            before = rect;
        }
    }
    QVERIFY(!chart.labelRects()[0].isNull());
    if (width >= 1100 && pointSize <= 9) {
        for (const QRect &rect : chart.labelRects())
            QVERIFY(!rect.isNull());
    }
}

// At 1024 × 768 and 100 % the window fits with the taskbar; at 150 % the same screen is 683 × 512
// of Qt's pixels, and every control still has room.
void TestSummaryWindow::fitsSmallScreens()
{
    // Windows' own font, 9 points (Segoe UI), whatever the test platform's is.
    const QFont before = QApplication::font();
    QFont lab = before;
    lab.setPointSize(9);
    QApplication::setFont(lab);
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    SummaryWindow window;
    window.setCacheDirectory(m_cache);
    window.openFolder(m_folder);
    const QSize least = window.minimumSizeHint();
    QVERIFY2(least.width() <= 683 - 16 && least.height() <= 512 - 40 - 40,
             qPrintable(QStringLiteral("%1 × %2").arg(least.width()).arg(least.height())));
    window.fitToScreen();
    const QRect free = window.screen()->availableGeometry();
    QVERIFY(free.contains(window.geometry()));
}

// Each save dialog opens in the teacher's Documents (here a folder of the test's own), not in the
// folder the program was started from, with a file name a file system takes whatever the
// student's name holds.
void TestSummaryWindow::saveDialogsStartInDocuments()
{
    QTemporaryDir home;
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restoreHome = qScopeGuard([&realHome] { qputenv("HOME", realHome); });
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(QDir().mkpath(documents));
    // Qt's own dialog, which the test can find and close; on Windows' own platform the
    // system's dialog would wait for a click. Where it starts is decided before either.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    const auto native = qScopeGuard([] { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false); });
    // The file the dialog that button opens offers first.
    const auto offered = [](QWidget &window, const char *button) {
        QString shown;
        QTimer::singleShot(0, &window, [&shown] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<QFileDialog *>(widget)) {
                    shown = dialog->selectedFiles().value(0);
                    dialog->reject();
                }
            }
        });
        window.findChild<QPushButton *>(QLatin1String(button))->click();
        return shown;
    };
    const QDir inDocuments(documents);
    SummaryWindow window;
    QCOMPARE(offered(window, "ExportCsv"), inDocuments.absoluteFilePath(QStringLiteral("журнал.csv")));
    QCOMPARE(offered(window, "SavePdf"), inDocuments.absoluteFilePath(QStringLiteral("журнал.pdf")));

    FolderEntry entry;
    entry.record = fixture::student(1, QStringLiteral("Иванов/Петров: \\9?"), QStringLiteral("9А"), 1, kMonday);
    TeacherDecisions decisions;
    AttemptWindow attempt(entry, decisions, [] {});
    QCOMPARE(offered(attempt, "SaveAttemptPdf"), inDocuments.absoluteFilePath(QStringLiteral("Иванов_Петров_ _9_.pdf")));

    const QString keyPath = home.filePath(QStringLiteral("journal-key"));
    QVERIFY(journal::writeKeyPair(journal::newKeyPair(), keyPath, nullptr));
    JournalKeyDialog key(keyPath);
    QCOMPARE(offered(key, "SaveBackup"), inDocuments.absoluteFilePath(QStringLiteral("ключ-журнала.key")));
}

void TestSummaryWindow::tenThousandRecordsOpen()
{
    QTemporaryDir dir;
    fixture::putManyStudents(dir.path(), 10000, kMonday);
    SummaryWindow window;
    window.setCacheDirectory(dir.filePath(QStringLiteral("cache")));
    window.show();
    // Read on a thread of its own: the call returns at once, the window still in use, and the
    // rows come when the event loop delivers them.
    QSignalSpy opened(&window, &SummaryWindow::folderOpened);
    QElapsedTimer clock;
    clock.start();
    window.openFolderInBackground(dir.path());
    QVERIFY(window.isLoading());
    QCOMPARE(window.table()->model()->rowCount(), 0);
    QVERIFY(!find<QPushButton>(window, "Reload")->isEnabled());
    QVERIFY(find<QProgressBar>(window, "ReadProgress")->isVisible());
    QVERIFY(opened.wait(60000));
    QCoreApplication::processEvents();
    const qint64 firstMs = clock.restart();
    QCOMPARE(opened.first().first().toBool(), true);
    QVERIFY(!window.isLoading());
    QVERIFY(find<QPushButton>(window, "Reload")->isEnabled());
    QCOMPARE(window.table()->model()->rowCount(), 10000);
    QVERIFY(window.openFolder(dir.path()));
    QCoreApplication::processEvents();
    const qint64 ms = clock.elapsed();
    qInfo("10000 records opened and shown in %lld ms, again in %lld ms", firstMs, ms);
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
        window.setCacheDirectory(m_cache);
        QVERIFY(window.openFolder(m_folder));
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
    window.setCacheDirectory(m_cache);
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

    // The attempt's own window and page list the times away, and how it ended.
    FolderEntry entry;
    entry.record = away;
    TeacherDecisions decisions;
    AttemptWindow attempt(entry, decisions, [] {});
    const QString times = QStringLiteral("Переключался на другие программы: 09:02:05 — 0:25; 09:10:00 — 0:07 (всего 0:32).");
    const QString heading = attempt.findChild<QLabel *>(QStringLiteral("AttemptHeading"))->text();
    QVERIFY2(heading.contains(times), qPrintable(heading));
    QVERIFY(heading.contains(QStringLiteral("время вышло")));
    QVERIFY(attempt.html().contains(times));
    entry.record = stayed;
    AttemptWindow none(entry, decisions, [] {});
    QVERIFY(none.html().contains(QStringLiteral("На другие программы не переключался.")));
    entry.record = unrecorded;
    AttemptWindow unknown(entry, decisions, [] {});
    QVERIFY(!unknown.html().contains(QStringLiteral("переключал"), Qt::CaseInsensitive));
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
    window.setCacheDirectory(m_cache);
    QVERIFY(window.openFolder(m_folder));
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

void TestSummaryWindow::focusAfterReading_data()
{
    QTest::addColumn<bool>("fromTheCommandLine");
    QTest::addColumn<bool>("withRecords");
    QTest::addColumn<QString>("teacherGoesTo");
    QTest::addColumn<QString>("focusAfter");
    QTest::addRow("records") << false << true << QString() << QStringLiteral("AttemptTable");
    QTest::addRow("an empty folder") << false << false << QString() << QStringLiteral("OpenFolder");
    QTest::addRow("the teacher went on meanwhile") << false << true << QStringLiteral("ClassFilter")
                                                   << QStringLiteral("ClassFilter");
    QTest::addRow("the folder of the command line") << true << true << QString() << QStringLiteral("AttemptTable");
}

// A folder opened from «Открыть папку…» or the command line leaves the focus on the rows it
// read, where a teacher who works by keys goes next, and not on the control after the button,
// which Qt would pick while the button is off.
void TestSummaryWindow::focusAfterReading()
{
    QFETCH(bool, fromTheCommandLine);
    QFETCH(bool, withRecords);
    QFETCH(QString, teacherGoesTo);
    QFETCH(QString, focusAfter);
    QTemporaryDir empty;
    SummaryWindow window;
    window.setCacheDirectory(m_cache);
    QSignalSpy opened(&window, &SummaryWindow::folderOpened);
    const QString folder = withRecords ? m_folder : empty.path();
    // As the program starts: shown, and the folder read before the window is active.
    if (fromTheCommandLine) {
        window.show();
        window.openFolderInBackground(folder);
    }
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (!fromTheCommandLine) {
        auto *open = find<QPushButton>(window, "OpenFolder");
        open->setFocus();
        QTRY_VERIFY(open->hasFocus());
        window.openFolderInBackground(folder);
    }
    if (!teacherGoesTo.isEmpty())
        window.findChild<QWidget *>(teacherGoesTo)->setFocus();
    QVERIFY(!opened.isEmpty() || opened.wait(20000));
    QWidget *focus = QApplication::focusWidget();
    QCOMPARE(focus ? focus->objectName() : QString(), focusAfter);
    if (focusAfter == QLatin1String("AttemptTable"))
        QCOMPARE(window.table()->currentIndex().row(), 0);
}

void TestSummaryWindow::filtersSayTheirValue_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption"); // without the shortcut's mark
    QTest::addRow("class") << QStringLiteral("ClassFilter") << QStringLiteral("Класс:");
    QTest::addRow("variant") << QStringLiteral("VariantFilter") << QStringLiteral("Вариант:");
    QTest::addRow("from") << QStringLiteral("DateFrom") << QStringLiteral("С:");
    QTest::addRow("to") << QStringLiteral("DateTo") << QStringLiteral("по:");
    QTest::addRow("scope") << QStringLiteral("Scope") << QStringLiteral("Считать:");
    QTest::addRow("chart variant") << QStringLiteral("ChartVariant") << QStringLiteral("Диаграммы для:");
}

// What a screen reader gets from each filter box: its caption as the label it
// is named by, and what the box shows as its value (the same after a choice);
// a date box's text is its date, and its number changes with it.
// On Linux Qt names a list box by its choice and gives the caption as a
// «labelled by» relation, which Orca reads before the choice; elsewhere the
// caption is the name itself.
void TestSummaryWindow::filtersSayTheirValue()
{
    QFETCH(QString, box);
    QFETCH(QString, caption);
    SummaryWindow window;
    window.setCacheDirectory(m_cache);
    QVERIFY(window.openFolder(m_folder));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *widget = window.findChild<QWidget *>(box);
    QVERIFY(widget);
    const auto shown = [widget] {
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            return combo->currentText();
        return qobject_cast<QDateEdit *>(widget)->text();
    };
    for (int change = 0; change < 2; ++change) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(face);
        const QString value = shown();
        QVERIFY(!value.isEmpty());
        QStringList labels;
        for (const auto &relation : face->relations(QAccessible::Label))
            labels << relation.first->text(QAccessible::Name);
        QCOMPARE(labels, QStringList{caption});
        if (!qobject_cast<QComboBox *>(widget) || QGuiApplication::platformName() == QLatin1String("windows"))
            QCOMPARE(face->text(QAccessible::Name), caption);
        QCOMPARE(face->text(QAccessible::Value), value);
        if (auto *date = qobject_cast<QDateEdit *>(widget)) {
            QAccessibleTextInterface *text = face->textInterface();
            QVERIFY(text);
            QCOMPARE(text->text(0, text->characterCount()), value);
            // Its number follows the date: a screen reader hears a spin box
            // change when its number does (Qt's own object gave 0 for every date).
            QAccessibleValueInterface *number = face->valueInterface();
            QVERIFY(number);
            QCOMPARE(number->currentValue().toLongLong(), date->date().toJulianDay());
        }
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            combo->setCurrentIndex(combo->count() - 1);
        else
            qobject_cast<QDateEdit *>(widget)->setDate(QDate(2026, 12, 22));
    }
}

QTEST_MAIN(TestSummaryWindow)
#include "tst_summarywindow.moc"
