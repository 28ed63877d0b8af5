// The class summary's reading of a journal folder and its figures: the files
// it cannot take, attempts per student, the share right per item, grades, CSV.
#include "ClassSummary.h"
#include "JournalFixture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace journal;

namespace {

const QDateTime kLesson(QDate(2026, 12, 21), QTime(10, 0), Qt::OffsetFromUTC, 3 * 3600);

// An independent reader of the CSV the summary writes.
QList<QStringList> parseCsv(QByteArray bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {};
    const QString text = QString::fromUtf8(bytes.mid(3));
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

} // namespace

class TestSummary : public QObject {
    Q_OBJECT

private slots:
    void filesThatAreNotRecords();
    void attemptsPerStudent();
    void itemSharesAndGrades();
    void csvOpensBack();
    void cacheFollowsTheFolder();
    void tenThousandRecords();
};

void TestSummary::filesThatAreNotRecords()
{
    QTemporaryDir dir;
    const JournalRecord good = fixture::student(1, QStringLiteral("Аверин Илья"), QStringLiteral("9А"), 1, kLesson);
    fixture::put(dir.path(), good);
    JournalRecord edited = fixture::student(2, QStringLiteral("Борисова Ева"), QStringLiteral("9А"), 1, kLesson);
    QByteArray bytes = recordBytes(edited);
    bytes.replace(QByteArray("\"grade\": ") + QByteArray::number(*edited.grade), "\"grade\": 5");
    fixture::putBytes(dir.path(), recordFileName(edited), bytes);
    QByteArray newer = recordBytes(fixture::student(3, QStringLiteral("Новая"), QStringLiteral("9А"), 2, kLesson));
    newer.replace("\"formatVersion\": 1", "\"formatVersion\": 9");
    fixture::putBytes(dir.path(), QStringLiteral("newer.geojournal"), newer);
    fixture::putBytes(dir.path(), QStringLiteral("photo.jpg"), QByteArray("\xFF\xD8\xFF\xE0 garbage", 12));
    fixture::putBytes(dir.path(), QStringLiteral("empty.geojournal"), QByteArray());
    fixture::putBytes(dir.path(), QStringLiteral(".x.geojournal.1-2.part"), QByteArray("{\"format\""));
    fixture::putBytes(dir.path(), QStringLiteral(".notes"), QByteArray("a dot file, not hidden on Windows"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("subfolder")));

    const FolderContents contents = readJournalFolder(dir.path());
    QVERIFY(contents.problem.isEmpty());
    QCOMPARE(contents.records.size(), 2);
    QStringList verdicts;
    for (const FolderEntry &entry : contents.records)
        verdicts << entry.record.name + QLatin1Char('=') + QString::number(int(entry.verdict));
    verdicts.sort();
    QCOMPARE(verdicts, QStringList({QStringLiteral("Аверин Илья=%1").arg(int(ReadRecord::Verdict::Valid)),
                                    QStringLiteral("Борисова Ева=%1").arg(int(ReadRecord::Verdict::Edited))}));
    QStringList unread;
    for (const FolderEntry &entry : contents.unread) {
        QVERIFY(!entry.problem.isEmpty());
        unread << entry.fileName + QLatin1Char('=') + QString::number(int(entry.verdict));
    }
    // A dot file that is no delivery is listed where it is not hidden (Windows).
    unread.removeAll(QStringLiteral(".notes=%1").arg(int(ReadRecord::Verdict::Foreign)));
    QCOMPARE(unread, QStringList({QStringLiteral("empty.geojournal=%1").arg(int(ReadRecord::Verdict::Foreign)),
                                  QStringLiteral("newer.geojournal=%1").arg(int(ReadRecord::Verdict::NewerFormat)),
                                  QStringLiteral("photo.jpg=%1").arg(int(ReadRecord::Verdict::Foreign))}));

    QVERIFY(!readJournalFolder(dir.filePath(QStringLiteral("missing"))).problem.isEmpty());
}

void TestSummary::attemptsPerStudent()
{
    QList<FolderEntry> entries;
    const auto add = [&](const QString &name, const QString &className) {
        FolderEntry entry;
        entry.record.name = name;
        entry.record.className = className;
        entries << entry;
    };
    add(QStringLiteral("Иванов Иван"), QStringLiteral("9А"));
    add(QStringLiteral("  иванов   ИВАН "), QStringLiteral("9а"));
    add(QStringLiteral("Иванов Иван"), QStringLiteral("9Б")); // another class: another student
    add(QStringLiteral("Петров Петр"), QStringLiteral("9А"));
    const QHash<QString, int> attempts = journal::attemptsPerStudent(entries);
    QCOMPARE(attempts.value(studentKey(entries[0].record)), 2);
    QCOMPARE(attempts.value(studentKey(entries[1].record)), 2);
    QCOMPARE(attempts.value(studentKey(entries[2].record)), 1);
    QCOMPARE(attempts.value(studentKey(entries[3].record)), 1);
}

void TestSummary::itemSharesAndGrades()
{
    QList<JournalRecord> records;
    for (int n = 0; n < 23; ++n)
        records << fixture::student(n, QStringLiteral("Ученик %1").arg(n), QStringLiteral("9А"), n % 3 == 0 ? 2 : 1,
                                    kLesson, n % 7 != 6);
    QList<const JournalRecord *> pointers;
    for (const JournalRecord &record : records)
        pointers << &record;

    for (int variant = 1; variant <= 3; ++variant) {
        const VariantSummary summary = summarizeVariant(pointers, variant);
        int attempts = 0;
        std::array<int, 4> grades{};
        for (const JournalRecord &record : records) {
            if (record.variant != variant)
                continue;
            ++attempts;
            if (record.grade)
                ++grades[std::size_t(*record.grade - 2)];
        }
        QCOMPARE(summary.attempts, attempts);
        QCOMPARE(summary.grades, grades);
        for (int item = 0; item < kItemCount; ++item) {
            int handedIn = 0, right = 0;
            for (int n = 0; n < records.size(); ++n) {
                const bool finished = n % 7 != 6;
                if (records[n].variant != variant || (item >= kItemsPerPart && !finished))
                    continue;
                ++handedIn;
                right += fixture::rightItem(n, item) ? 1 : 0;
            }
            QCOMPARE(summary.handedIn[item], handedIn);
            QCOMPARE(summary.right[item], right);
            QCOMPARE(summary.share(item), handedIn ? double(right) / handedIn : 0.0);
        }
    }
}

void TestSummary::csvOpensBack()
{
    const QList<QStringList> rows = {
        {QStringLiteral("Дата"), QStringLiteral("Класс"), QStringLiteral("Фамилия, имя")},
        {QStringLiteral("21.12.2026 10:00"), QStringLiteral("10 \"Б\""), QStringLiteral("Ёлкина; Анна")},
        {QStringLiteral(""), QStringLiteral("9А"), QStringLiteral("две\nстроки")},
    };
    const QByteArray bytes = csvBytes(rows);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF\xD0\x94")); // the byte-order mark, then "Д"
    QVERIFY(bytes.contains("\"10 \"\"Б\"\"\""));
    QCOMPARE(parseCsv(bytes), rows);
}

// A file is taken from the cache while its size and time are unchanged, and
// read afresh from the folder as soon as either changes.
void TestSummary::cacheFollowsTheFolder()
{
    QTemporaryDir dir, cacheDir;
    const QString cache = cacheDir.filePath(QStringLiteral("journal.cache"));
    const JournalRecord first = fixture::student(1, QStringLiteral("Первый"), QStringLiteral("9А"), 1, kLesson);
    const JournalRecord second = fixture::student(2, QStringLiteral("Второй"), QStringLiteral("9А"), 1, kLesson);
    fixture::put(dir.path(), first);
    fixture::put(dir.path(), second);
    QCOMPARE(readJournalFolder(dir.path(), cache).records.size(), 2);
    QVERIFY(QFileInfo::exists(cache));

    // The same size and time, other bytes: the cache's copy is the one read.
    const QString firstPath = QDir(dir.path()).filePath(recordFileName(first));
    const QDateTime firstTime = QFileInfo(firstPath).lastModified();
    QByteArray renamed = recordBytes(first);
    renamed.replace("Первый", "Первая");
    fixture::putBytes(dir.path(), recordFileName(first), renamed);
    QFile file(firstPath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(firstTime, QFileDevice::FileModificationTime));
    file.close();
    const auto names = [](const FolderContents &contents) {
        QStringList all;
        for (const FolderEntry &entry : contents.records)
            all << entry.record.name + (entry.verdict == ReadRecord::Verdict::Edited ? QStringLiteral("*") : QString());
        all.sort();
        return all;
    };
    QCOMPARE(names(readJournalFolder(dir.path(), cache)), QStringList({"Второй", "Первый"}));
    QCOMPARE(names(readJournalFolder(dir.path())), QStringList({"Второй", "Первая*"}));

    // A new time, a new file, a file gone: all seen.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(firstTime.addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    fixture::put(dir.path(), fixture::student(3, QStringLiteral("Третий"), QStringLiteral("9Б"), 2, kLesson));
    QVERIFY(QFile::remove(QDir(dir.path()).filePath(recordFileName(second))));
    QCOMPARE(names(readJournalFolder(dir.path(), cache)), QStringList({"Первая*", "Третий"}));
    // A cache of another folder, or a broken one, is not used.
    QCOMPARE(readJournalFolder(QDir(dir.path()).filePath(QStringLiteral("..")) + QStringLiteral("/") +
                                   QFileInfo(dir.path()).fileName(), cache).records.size(), 2);
    fixture::putBytes(cacheDir.path(), QStringLiteral("journal.cache"), "garbage");
    QCOMPARE(names(readJournalFolder(dir.path(), cache)), QStringList({"Первая*", "Третий"}));
}

void TestSummary::tenThousandRecords()
{
    QTemporaryDir dir;
    fixture::putManyStudents(dir.path(), 10000, kLesson);
    QTemporaryDir cacheDir;
    const QString cache = cacheDir.filePath(QStringLiteral("journal.cache"));
    QElapsedTimer clock;
    clock.start();
    const qsizetype firstCount = readJournalFolder(dir.path(), cache).records.size();
    const qint64 firstMs = clock.restart();
    const FolderContents contents = readJournalFolder(dir.path(), cache);
    const qint64 ms = clock.elapsed();
    qInfo("10000 records read in %lld ms from the folder, %lld ms with the cache", firstMs, ms);
    QCOMPARE(firstCount, 10000);
    QCOMPARE(contents.records.size(), 10000);
    QVERIFY(contents.unread.isEmpty());
    // A bound far above the second or so it takes, that only a reading gone quadratic crosses.
    QVERIFY2(ms < 10000, qPrintable(QString::number(ms)));
    // 400 names in 11 classes: 4400 students (400 and 11 have no common factor).
    QCOMPARE(journal::attemptsPerStudent(contents.records).size(), 4400);
}

QTEST_GUILESS_MAIN(TestSummary)
#include "tst_summary.moc"
