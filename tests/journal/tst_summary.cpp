// The class summary's reading of a journal folder and its figures: the files
// it cannot take, attempts per student, the share right per item, grades, CSV.
#include "ClassSummary.h"
#include "ItemAnalysis.h"
#include "TeacherDecisions.h"
#include "JournalFixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>

#include <cmath>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace journal;

namespace {

// Fixed at three hours ahead of UTC, so the times written into the records don't shift with the
// time zone of the machine running the tests. Attempts are placed before or after one another by
// adding seconds to it.
const QDateTime kLesson(QDate(2026, 12, 21), QTime(10, 0), Qt::OffsetFromUTC, 3 * 3600);

// An independent reader of the CSV the summary writes, splitting rows as LibreOffice Calc does.
QList<QStringList> parseCsv(QByteArray bytes)
{
    // The byte-order mark is required: without it the result has no rows, and a comparison with
    // expected rows fails.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {};
    // The mark's three bytes are cut off before decoding, or they would become a character at the
    // start of the first field.
    const QString text = QString::fromUtf8(bytes.mid(3));
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character, so this test must come
            // before the one for a closing quote. For "10 ""Б""" the first pair gives a quote
            // before Б, the second pair a quote after it, and the last quote closes the field,
            // leaving 10 "Б".
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                // Semicolons and line feeds met inside quotes are plain text here, which is what
                // keeps "Ёлкина; Анна" a single field.
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))) {
            // Calc ends a row at a line feed outside quotes, with or without a carriage return.
            row << field;
            rows << row;
            row.clear();
            field.clear();
            // A carriage return with its line feed is two characters but one row end, so the line
            // feed is stepped over; otherwise it would add a row with one empty field. A carriage
            // return not followed by a line feed doesn't get here and stays in the field.
            i += c == QLatin1Char('\r') ? 1 : 0;
        } else {
            field += c;
        }
    }
    // Only a row closed by a line end has been added. A last row without one is dropped, so a
    // comparison also checks that the writer ends its last row.
    return rows;
}

// A record of variant 1 whose items are right where the strings say '1': part
// one's fifteen, then part two's fifteen (empty: not handed in); the stored
// figures are those of the marks.
JournalRecord handWritten(const char *one, const char *two, bool finished)
{
    JournalRecord record;
    record.programVersion = QStringLiteral("1.0.0");
    // A new id for each call, since the folder reading tells attempts apart by id. A test that
    // wants the same attempt twice has to write the same record again.
    record.id = newRecordId();
    record.started = kLesson;
    record.ended = kLesson.addSecs(40 * 60);
    record.computer = QStringLiteral("LAB-01");
    record.name = QStringLiteral("Ученик");
    record.className = QStringLiteral("9А");
    record.variant = 1;
    record.ending = finished ? JournalRecord::Ending::Finished : JournalRecord::Ending::Abandoned;
    int points = 0;
    for (int i = 0; one[i]; ++i) {
        // Position 1 is a placeholder choice for every item, independent of the mark;
        // analysedClass() overwrites it where the choice matters.
        record.partOne.append({1, one[i] == '1'});
        points += one[i] == '1' ? 1 : 0;
    }
    record.partOnePoints = points;
    // With an empty string part two keeps no answers and its points stay unset, which is different
    // from a part handed in with 0 points.
    if (*two) {
        int second = 0;
        for (int i = 0; two[i]; ++i) {
            record.partTwo.append({QStringLiteral("ответ %1").arg(i), two[i] == '1'});
            // The first four items of part two give one point, the other eleven two, so at most 4
            // + 22 = 26. With fifteen from part one the highest total is 41.
            second += two[i] == '1' ? (i < 4 ? 1 : 2) : 0;
        }
        record.partTwoPoints = second;
    }
    if (finished) {
        // A finished record needs a non-empty part two: its points are dereferenced here and are
        // set only in the branch above.
        record.total = points + *record.partTwoPoints;
        // The bounds are tested from the top down: 39 and more is a 5, 34 to 38 a 4, 29 to 33 a 3,
        // anything lower a 2. A total of 36 fails the first test, passes the second and gets a 4.
        record.grade = *record.total >= 39 ? 5 : *record.total >= 34 ? 4 : *record.total >= 29 ? 3 : 2;
    }
    return record;
}

} // namespace

// Checks how a folder of journal files becomes records, figures and tables. Most tests build
// records with handWritten() or the fixture, write them to a temporary folder where files matter,
// read them back through readJournalFolder() and compare the result with values counted by hand.
// The class has no fields, so no test depends on what another left behind. CSV output is checked
// by reading it back with parseCsv().
class TestSummary : public QObject {
    Q_OBJECT

private slots:
    void filesThatAreNotRecords();
    void attemptsPerStudent();
    void itemSharesAndGrades();
    void flagsWhatDoesNotAddUp();
    // Qt Test calls the slot with the _data ending first and then runs the test of the same name
    // once for each row it added.
    void sameClassAndCleanNames_data();
    void sameClassAndCleanNames();
    void cleanedNames();
    void lastBestAll();
    void itemAnalysis();
    void teacherDecisions();
    void csvOpensBack();
    void csvHasNoFormula_data();
    void csvHasNoFormula();
    void largeFilesListedUnread();
    void cacheFollowsTheFolder();
    void tenThousandRecords();
};

// Puts nine entries in one folder and checks where each ends up: two are records, four are listed
// as unread with a reason, the unfinished delivery and the subfolder appear in neither list, and
// the dot file may or may not be listed, depending on the system.
void TestSummary::filesThatAreNotRecords()
{
    QTemporaryDir dir;
    const JournalRecord good = fixture::student(1, QStringLiteral("Аверин Илья"), QStringLiteral("9А"), 1, kLesson);
    fixture::put(dir.path(), good);
    JournalRecord edited = fixture::student(2, QStringLiteral("Борисова Ева"), QStringLiteral("9А"), 1, kLesson);
    QByteArray bytes = recordBytes(edited);
    // Only the grade's digits change and the rest of the bytes stay as written, so the file still
    // parses but no longer matches its checksum. This works only while the fixture's grade for
    // this student isn't already 5 and the key is written with exactly one space after the colon.
    bytes.replace(QByteArray("\"grade\": ") + QByteArray::number(*edited.grade), "\"grade\": 5");
    fixture::putBytes(dir.path(), recordFileName(edited), bytes);
    QByteArray newer = recordBytes(fixture::student(3, QStringLiteral("Новая"), QStringLiteral("9А"), 2, kLesson));
    // These bytes are changed after writing too, yet the verdict expected below is NewerFormat and
    // not Edited: a newer version has to be recognised before its contents are judged.
    newer.replace("\"formatVersion\": 1", "\"formatVersion\": 9");
    fixture::putBytes(dir.path(), QStringLiteral("newer.geojournal"), newer);
    fixture::putBytes(dir.path(), QStringLiteral("photo.jpg"), QByteArray("\xFF\xD8\xFF\xE0 garbage", 12));
    fixture::putBytes(dir.path(), QStringLiteral("empty.geojournal"), QByteArray());
    const QByteArray whole = recordBytes(fixture::student(4, QStringLiteral("Обрезанная"), QStringLiteral("9А"), 1, kLesson));
    fixture::putBytes(dir.path(), QStringLiteral("cut.geojournal"), whole.left(whole.size() / 2));
    // The name of a delivery still being written. It must show up neither as a record nor as an
    // unread file.
    fixture::putBytes(dir.path(), QStringLiteral(".x.geojournal.1-2.part"), QByteArray("{\"format\""));
    fixture::putBytes(dir.path(), QStringLiteral(".notes"), QByteArray("a dot file, not hidden on Windows"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("subfolder")));

    const FolderContents contents = readJournalFolder(dir.path());
    QVERIFY(contents.problem.isEmpty());
    QCOMPARE(contents.records.size(), 2);
    QStringList verdicts;
    for (const FolderEntry &entry : contents.records)
        verdicts << entry.record.name + QLatin1Char('=') + QString::number(int(entry.verdict));
    // Sorted because the order of the records isn't what is checked here.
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
    // The unread list is compared without sorting, so this also fixes its order: by file name,
    // from cut to photo. The removal above matches name and verdict together, so a .notes entry
    // with another verdict would stay in the list and fail here.
    QCOMPARE(unread, QStringList({QStringLiteral("cut.geojournal=%1").arg(int(ReadRecord::Verdict::Foreign)),
                                  QStringLiteral("empty.geojournal=%1").arg(int(ReadRecord::Verdict::Foreign)),
                                  QStringLiteral("newer.geojournal=%1").arg(int(ReadRecord::Verdict::NewerFormat)),
                                  QStringLiteral("photo.jpg=%1").arg(int(ReadRecord::Verdict::Foreign))}));

    // Gives an empty string for a name that isn't listed, so a missing entry fails the comparisons
    // below instead of passing unnoticed.
    const auto problemOf = [&](const QString &name) {
        for (const FolderEntry &entry : contents.unread) {
            if (entry.fileName == name)
                return entry.problem;
        }
        return QString();
    };
    QCOMPARE(problemOf(QStringLiteral("cut.geojournal")), QStringLiteral("запись журнала повреждена (файл обрезан или испорчен)"));
    QCOMPARE(problemOf(QStringLiteral("photo.jpg")), QStringLiteral("не запись журнала"));
    // A folder that doesn't exist has to report a problem, so that it can't be mistaken for a
    // journal with no records yet.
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
    // Differs from the first entry only in letter case and spacing, in the name and in the class,
    // so both must share one key and count as two attempts.
    add(QStringLiteral("  иванов   ИВАН "), QStringLiteral("9а"));
    add(QStringLiteral("Иванов Иван"), QStringLiteral("9Б")); // another class: another student
    add(QStringLiteral("Петров Петр"), QStringLiteral("9А"));
    // The namespace is written out because inside this class the plain name means the test slot,
    // which hides the function.
    const QHash<QString, int> attempts = journal::attemptsPerStudent(entries);
    QCOMPARE(attempts.value(studentKey(entries[0].record)), 2);
    QCOMPARE(attempts.value(studentKey(entries[1].record)), 2);
    QCOMPARE(attempts.value(studentKey(entries[2].record)), 1);
    QCOMPARE(attempts.value(studentKey(entries[3].record)), 1);
}

// Three records written by hand, their marks as strings: the shares and grades counted by hand.
void TestSummary::itemSharesAndGrades()
{
    const JournalRecord a = handWritten("111111111100000", "111111111111111", true);  // 10 + 26 = 36: «4»
    const JournalRecord b = handWritten("111110000000000", "110010000000000", true);  // 5 + 4 = 9: «2»
    const JournalRecord c = handWritten("111111111111111", "", false);                 // abandoned after part one
    JournalRecord other = handWritten("000000000000000", "000000000000000", true);
    // This variant 2 record has no right answers. If it leaked into variant 1, the attempt count
    // and the handed-in counts below would each be one too high.
    other.variant = 2;
    // Each entry holds a pointer to its record, so the four records must outlive this list.
    const QList<Counted> attempts = {{&a, figuresOf(a)}, {&b, figuresOf(b)}, {&c, figuresOf(c)}, {&other, figuresOf(other)}};
    QCOMPARE(figuresOf(a).total, std::optional<int>(36));
    QCOMPARE(figuresOf(a).grade, std::optional<int>(4));
    QCOMPARE(figuresOf(b).total, std::optional<int>(9));
    QCOMPARE(figuresOf(c).partOne, std::optional<int>(15));
    // An abandoned attempt has points for part one but no total, even though all fifteen answers
    // are right.
    QCOMPARE(figuresOf(c).total, std::nullopt);

    const VariantSummary summary = summarizeVariant(attempts, 1);
    QCOMPARE(summary.attempts, 3);
    // Counted by columns. In part one all three attempts have the first five items right, a and c
    // the next five, c alone the last five. In part two a has everything right and b adds items 1,
    // 2 and 5, which gives 2, 2, 1, 1, 2 and then ones.
    const QList<int> right = {3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int item = 0; item < kItemCount; ++item) {
        // The abandoned attempt handed in only part one, so items of part two are measured against
        // two attempts, not three.
        QCOMPARE(summary.handedIn[item], item < kItemsPerPart ? 3 : 2);
        QCOMPARE(summary.right[item], right[item]);
    }
    QCOMPARE(summary.share(5), 2.0 / 3);
    // Item 17 counts from 0, so it is the third of part two: right in a, wrong in b, one of two.
    QCOMPARE(summary.share(17), 0.5);
    // The slots stand for grades 2, 3, 4 and 5 in that order: one 2 from b, one 4 from a. The
    // abandoned attempt has no grade, so the slots add up to 2 while the attempts are 3.
    QCOMPARE(summary.grades, (std::array<int, 4>{1, 0, 1, 0}));
    QCOMPARE(summarizeVariant(attempts, 2).grades, (std::array<int, 4>{1, 0, 0, 0}));
    QCOMPARE(summarizeVariant(attempts, 3).attempts, 0);
}

// What the summary can prove from a folder: stored figures against the item
// marks, one attempt per id, impossible times.
void TestSummary::flagsWhatDoesNotAddUp()
{
    QTemporaryDir dir;
    const JournalRecord clean = handWritten("111111111100000", "111111111111111", true);
    fixture::put(dir.path(), clean);
    // The same attempt again under another name («… - копия»): one attempt.
    fixture::putBytes(dir.path(), QStringLiteral("%1 - копия.geojournal").arg(clean.id), recordBytes(clean));

    JournalRecord raised = handWritten("111110000000000", "110010000000000", true);
    raised.total = 40; // written so, with a checksum to match: the marks still say 9
    raised.grade = 5;
    fixture::put(dir.path(), raised);

    JournalRecord twice = handWritten("111111111111111", "", false);
    fixture::put(dir.path(), twice);
    twice.partOne[0].right = false;
    // The points follow the changed mark, so figures and answers still agree and the only flag
    // left is the clash between two files with one id.
    twice.partOnePoints = 14;
    fixture::putBytes(dir.path(), QStringLiteral("другой.geojournal"), recordBytes(twice));

    JournalRecord backwards = handWritten("000000000000000", "000000000000000", true);
    // Ends a minute before it starts. Its points and grade are consistent, so only the time can be
    // flagged.
    backwards.ended = backwards.started.addSecs(-60);
    fixture::put(dir.path(), backwards);

    const FolderContents contents = readJournalFolder(dir.path());
    QVERIFY(contents.unread.isEmpty());
    QMap<QString, QStringList> flags; // by id, each seen
    int copies = 0;
    for (const FolderEntry &entry : contents.records) {
        // An entry without flags adds an empty string, not nothing. The list length therefore
        // shows how many entries carried the id, and a list with one empty string means one entry
        // without a flag.
        flags[entry.record.id] << entry.flags.join(QLatin1Char('|'));
        copies = std::max(copies, entry.copies);
    }
    // Six files give five entries: the two identical files of clean are merged into one with two
    // copies, while the two differing files of twice both stay, since neither can be taken as the
    // right one.
    QCOMPARE(contents.records.size(), 5); // clean once, raised, twice twice, backwards
    QCOMPARE(copies, 2);
    QCOMPARE(flags.value(clean.id), QStringList({QString()}));
    QCOMPARE(flags.value(raised.id), QStringList({QStringLiteral("баллы или оценка не сходятся с ответами")}));
    QCOMPARE(flags.value(twice.id), QStringList({QStringLiteral("та же попытка в другом файле с другим содержанием")}) +
                                        QStringList({QStringLiteral("та же попытка в другом файле с другим содержанием")}));
    QCOMPARE(flags.value(backwards.id), QStringList({QStringLiteral("невозможное время")}));
    // The figures shown are the marks' own.
    for (const FolderEntry &entry : contents.records) {
        // The record stores a total of 40, but figuresOf() counts from the marks: 5 in part one
        // and 1 + 1 + 2 in part two, together 9.
        if (entry.record.id == raised.id)
            QCOMPARE(figuresOf(entry.record).total, std::optional<int>(9));
    }
}

void TestSummary::sameClassAndCleanNames_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("space") << QStringLiteral("10 А") << QStringLiteral("10А") << true;
    QTest::newRow("case") << QStringLiteral("10а") << QStringLiteral("10А") << true;
    QTest::newRow("latin A") << QStringLiteral("10A") << QStringLiteral("10А") << true;
    // Combines two differences, a Latin letter and a small one, so folding case alone or
    // look-alike letters alone isn't enough.
    QTest::newRow("latin small e") << QStringLiteral("11e") << QStringLiteral("11Е") << true;
    QTest::newRow("zero-width space") << QStringLiteral("9\u200BБ") << QStringLiteral("9б") << true;
    // The two rows expecting false guard the other side: a key that folded too much would merge
    // different classes.
    QTest::newRow("other letter") << QStringLiteral("10Б") << QStringLiteral("10А") << false;
    QTest::newRow("other number") << QStringLiteral("9А") << QStringLiteral("10А") << false;
}

void TestSummary::sameClassAndCleanNames()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(classKey(a) == classKey(b), same);
    JournalRecord ra, rb;
    ra.className = a;
    rb.className = b;
    // The names are made equal, so only the class can separate the two students and studentKey()
    // must agree with classKey().
    ra.name = rb.name = QStringLiteral("Иванов Иван");
    QCOMPARE(studentKey(ra) == studentKey(rb), same);
}

void TestSummary::cleanedNames()
{
    QCOMPARE(cleanedText(QStringLiteral("Иванов\u200B Иван")), QStringLiteral("Иванов Иван"));
    // Only the direction mark goes; the letters keep the order in which they are stored and aren't
    // turned round.
    QCOMPARE(cleanedText(QStringLiteral("\u202EнавИ вонавИ")), QStringLiteral("навИ вонавИ"));
    // Removing invisible marks and tidying spaces have to work together: the run in the middle
    // becomes one space, and the space after the two marks is trimmed from the end as well.
    QCOMPARE(cleanedText(QStringLiteral("  Иванов \t\n  Иван\u2066\u2069 ")), QStringLiteral("Иванов Иван"));
    // Control characters are dropped without leaving a space, so the name stays one word.
    QCOMPARE(cleanedText(QStringLiteral("Ив\x01\x7f" "анов")), QStringLiteral("Иванов"));
    // Read from a folder, both fields come cleaned.
    QTemporaryDir dir;
    JournalRecord record = handWritten("111111111100000", "111111111111111", true);
    record.name = QStringLiteral("Петров\u200B  Пётр\u202E");
    record.className = QStringLiteral(" 9\u200DБ ");
    fixture::put(dir.path(), record);
    const FolderContents contents = readJournalFolder(dir.path());
    QCOMPARE(contents.records.size(), 1);
    QCOMPARE(contents.records[0].record.name, QStringLiteral("Петров Пётр"));
    QCOMPARE(contents.records[0].record.className, QStringLiteral("9Б"));
}

// A student's last and best attempts, among repeats and an abandoned one.
void TestSummary::lastBestAll()
{
    QList<FolderEntry> entries;
    const auto add = [&](const QString &name, int minutes, const char *one, const char *two, bool finished) {
        FolderEntry entry;
        entry.record = handWritten(one, two, finished);
        entry.record.name = name;
        // The start time decides which attempt is the last, so the minutes set the order in time
        // independently of the order in the list.
        entry.record.started = kLesson.addSecs(60 * minutes);
        entries << entry;
    };
    add(QStringLiteral("Иванов Иван"), 0, "111111111111111", "111111111111111", true);   // 41, the best
    add(QStringLiteral("иванов  иван"), 45, "111110000000000", "000000000000000", true); // 5, the last
    add(QStringLiteral("Петрова Анна"), 10, "111111111100000", "111100000000000", true); // 14
    add(QStringLiteral("Петрова Анна"), 50, "111111111111111", "", false);               // abandoned, the last
    add(QStringLiteral("Сидоров Олег"), 20, "000000000000000", "000000000000000", true); // the only one
    QList<Figures> figures;
    for (const FolderEntry &entry : entries)
        figures << figuresOf(entry.record);
    QCOMPARE(attemptsInScope(entries, figures, Scope::All), QList<int>({0, 1, 2, 3, 4}));
    // The results are indexes into entries. The latest start wins even when that attempt was
    // abandoned, so Петрова Анна is represented by index 3.
    QCOMPARE(attemptsInScope(entries, figures, Scope::Last), QList<int>({1, 3, 4}));
    // Best goes by the total. Her finished attempt with 14 beats the abandoned one, although that
    // has 15 right in part one, because it has no total. A student's only attempt is kept even
    // with a total of 0.
    QCOMPARE(attemptsInScope(entries, figures, Scope::Best), QList<int>({0, 2, 4}));
}

namespace {

// Five finished attempts of variant 1 with known choices on item 1 and known
// texts on item 2.5 (a term, two points).
QList<JournalRecord> analysedClass()
{
    // The first record has 15 in part one and 4 + 10 × 2 = 24 in part two, because item 2.5 is
    // marked wrong; that makes 39. The fourth has nothing right but item 2.5, hence 2.
    QList<JournalRecord> records = {
        handWritten("111111111111111", "111101111111111", true), // 39
        handWritten("011111111111111", "111101111111111", true), // 38
        handWritten("100000000000000", "000000000000000", true), // 1
        handWritten("000000000000000", "000010000000000", true), // 2
        handWritten("100000000000000", "000000000000000", true), // 1
    };
    const QList<std::optional<int>> chosen = {2, 3, 2, std::nullopt, 2};
    const QStringList typed = {QStringLiteral("Англия"), QStringLiteral("англия "), QStringLiteral("АНГЛИЯ."),
                               QStringLiteral("Франция"), QString()};
    for (int i = 0; i < records.size(); ++i) {
        // Only the choice and the typed text are replaced; marks and points stay as built.
        // Position 2 is thus the right choice on item 1, and on item 2.5 all three spellings of
        // «Англия» are marked wrong while «Франция» is marked right.
        records[i].partOne[0].position = chosen[i];
        records[i].partTwo[4].text = typed[i];
    }
    return records;
}

QList<Counted> counted(const QList<JournalRecord> &records, const TeacherDecisions *decisions = nullptr)
{
    // The result points into the list passed in, so that list must be kept in a variable and not
    // changed while the result is used. Passing a temporary list would leave the pointers
    // dangling.
    QList<Counted> attempts;
    for (const JournalRecord &record : records)
        attempts.append({&record, figuresOf(record, decisions)});
    return attempts;
}

} // namespace

void TestSummary::itemAnalysis()
{
    const QList<JournalRecord> records = analysedClass();
    const QList<ItemAnalysis> items = analyzeItems(counted(records), 1);
    QCOMPARE(items.size(), kItemCount);
    QCOMPARE(items[0].handedIn, 5);
    QCOMPARE(items[0].right, 3);
    // Slot 0 counts attempts without a choice, slots 1 to 4 the positions. The choices 2, 3, 2,
    // none, 2 therefore give 1, 0, 3, 1, 0.
    QCOMPARE(items[0].options, (std::array<int, 5>{1, 0, 3, 1, 0}));
    // Ordered by total: 39, 38, 2, 1, 1; n = round(0.27 * 5) = 1: the 39 against the last 1.
    QCOMPARE(items[0].discrimination, std::optional<double>(0.0));
    // The best attempt has item 2 right and the weakest has it wrong, so 1 - 0 = 1. On item 1 both
    // are right and the difference is 0. The two attempts with a total of 1 have the same marks,
    // so it doesn't matter which of them is sorted last.
    QCOMPARE(items[1].discrimination, std::optional<double>(1.0));

    // Three spellings that differ in case, a trailing space and a full stop fall into one group,
    // shown as the first attempt typed it. An empty answer forms a group of its own instead of
    // being left out.
    const QList<ItemAnalysis::Group> &groups = items[kItemsPerPart + 4].groups;
    QCOMPARE(groups.size(), 3);
    QCOMPARE(groups[0].shown, QStringLiteral("Англия"));
    QCOMPARE(groups[0].normal, QStringLiteral("англия"));
    QCOMPARE(groups[0].count, 3);
    QCOMPARE(groups[0].right, 0);
    QCOMPARE(groups[1].shown, QStringLiteral("Франция"));
    QCOMPARE(groups[1].right, 1);
    QCOMPARE(groups[2].normal, QString());
    QCOMPARE(groups[2].count, 1);

    const TotalsSpread spread = totalsSpread(counted(records), 1);
    QCOMPARE(spread.finished, 5);
    QCOMPARE(spread.average, 81.0 / 5);
    // Sorted, the totals are 1, 1, 2, 38, 39, so the middle one is 2, far from the average of
    // 16.2.
    QCOMPARE(spread.median, 2.0);
    QCOMPARE(spread.lowest, 1);
    QCOMPARE(spread.highest, 39);
    // The squares add up to 2971; 2971 / 5 - 16.2² = 594.2 - 262.44 = 331.76. The sum is divided
    // by the number of attempts, not by one less. A tolerance is used because the root isn't
    // exact.
    QVERIFY(qAbs(spread.deviation - std::sqrt(331.76)) < 1e-9);

    // Ten by hand: n = round(2.7) = 3; the top three 2 right, the bottom three 1.
    QList<std::pair<int, bool>> ten;
    // Listed from total 10 down to 1. The top three are right, right, wrong and the bottom three
    // wrong, right, wrong, so the index is (2 - 1) / 3.
    const bool rights[] = {true, true, false, true, false, true, false, false, true, false};
    for (int i = 0; i < 10; ++i)
        ten.append({10 - i, rights[i]});
    std::reverse(ten.begin(), ten.end()); // the order given is not the order of totals
    QCOMPARE(discriminationIndex(ten), std::optional<double>(1.0 / 3));
    // Three attempts give no value at all, although round(0.27 * 3) would still be 1. Five
    // attempts were enough above, so the lower limit lies between the two.
    QCOMPARE(discriminationIndex(ten.mid(0, 3)), std::nullopt);
}

void TestSummary::teacherDecisions()
{
    const QList<JournalRecord> records = analysedClass();
    const int term = kItemsPerPart + 4;
    TeacherDecisions decisions;
    // Recounts everything from the unchanged records at each call, so it shows the effect of the
    // decisions as they stand at that moment. A missing total would appear as -1, which no real
    // total can equal.
    const auto totals = [&] {
        QList<int> all;
        for (const Counted &attempt : counted(records, &decisions))
            all << attempt.figures.total.value_or(-1);
        return all;
    };
    // In the order of the records, not sorted by size.
    const QList<int> before = {39, 38, 1, 2, 1};
    QCOMPARE(totals(), before);

    // Every attempt that typed «англия» in the marking's form, and no other.
    const TeacherDecisions::Acceptance forAll{1, term, normalText(QStringLiteral("Англия")), QString()};
    decisions.accept(forAll);
    // The first three attempts typed a form of «Англия» and gain the item's two points each. The
    // fourth typed something else and the fifth nothing, so they keep 2 and 1.
    QCOMPARE(totals(), QList<int>({41, 40, 3, 2, 1}));
    const Figures recounted = figuresOf(records[1], &decisions);
    QVERIFY(recounted.recounted);
    QVERIFY(recounted.byTeacher[std::size_t(term)]);
    // The grade follows the new total: 38 was a 4, and 40 passes the bound of 39.
    QCOMPARE(recounted.grade, std::optional<int>(5));
    QVERIFY(!figuresOf(records[3], &decisions).recounted);
    // Three accepted answers plus the one the marking had already counted as right.
    QCOMPARE(summarizeVariant(counted(records, &decisions), 1).right[std::size_t(term)], 4);
    // Another variant's attempts that typed the same are not touched.
    JournalRecord other = records[0];
    other.variant = 2;
    QVERIFY(!figuresOf(other, &decisions).recounted);

    // Kept in a file and read back; undone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("решения.json"));
    // Overlaps with the acceptance for everyone but names a single record. It is given in another
    // spelling, which normalText() turns into «англия»; that is why the undo further down can name
    // it by that text.
    decisions.accept({1, term, normalText(QStringLiteral("АНГЛИЯ.")), records[2].id});
    QVERIFY(decisions.save(path));
    TeacherDecisions read;
    QVERIFY(read.load(path));
    // Taken while both kinds of acceptance are present, so the file has to keep the record id as
    // well as its absence.
    QCOMPARE(read.acceptances(), decisions.acceptances());
    decisions.undo(forAll);
    QCOMPARE(totals(), QList<int>({39, 38, 3, 2, 1})); // the one for records[2] alone stays
    decisions.undo({1, term, QStringLiteral("англия"), records[2].id});
    QCOMPARE(totals(), before);

    fixture::putBytes(dir.path(), QStringLiteral("чужой.json"), "{\"format\": \"something else\"}");
    QString problem;
    QVERIFY(!read.load(dir.filePath(QStringLiteral("чужой.json")), &problem));
    QVERIFY(!problem.isEmpty());
    // The earlier load left two acceptances in this object. A failed load must clear them, or
    // decisions from one file would be applied under the name of another.
    QVERIFY(read.acceptances().isEmpty());
    // A file that doesn't exist is no error: it means that no decisions have been made yet.
    QVERIFY(read.load(dir.filePath(QStringLiteral("нет такого.json"))));

    // Beside the folder, never in it: the students may create files there.
    const QString folder = dir.filePath(QStringLiteral("Журнал"));
    QCOMPARE(QFileInfo(decisionsFile(folder)).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    // A slash at the end of the folder's path must not change the name, or the same folder would
    // get two decision files.
    QCOMPARE(QFileInfo(decisionsFile(folder + QLatin1Char('/'))).fileName(), QStringLiteral("Журнал - решения учителя.json"));
}

void TestSummary::csvOpensBack()
{
    // The cells hold the characters that could break a row apart: a quote, a semicolon, a line
    // feed, and also an empty field.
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

void TestSummary::csvHasNoFormula_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cell"); // as Calc shows the cell, with the apostrophe that keeps it text
    QTest::newRow("hyperlink") << QStringLiteral("=HYPERLINK(\"http://x\";\"y\")") << QStringLiteral("'=HYPERLINK(\"http://x\";\"y\")");
    QTest::newRow("sum") << QStringLiteral("=2+2") << QStringLiteral("'=2+2");
    QTest::newRow("plus") << QStringLiteral("+7 999") << QStringLiteral("'+7 999");
    QTest::newRow("minus") << QStringLiteral("-2+3") << QStringLiteral("'-2+3");
    QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
    QTest::newRow("tab") << QStringLiteral("\t=1") << QStringLiteral("'\t=1");
    // parseCsv() keeps a lone carriage return as text either way, but Python's reader ends a row
    // at one outside quotes, so this row also checks that the cell is quoted.
    QTest::newRow("carriage return") << QStringLiteral("\r=1") << QStringLiteral("'\r=1");
    // An equals sign further along in the text is harmless, so the cell must come back without an
    // apostrophe.
    QTest::newRow("plain") << QStringLiteral("Иванов = Иван") << QStringLiteral("Иванов = Иван");
}

void TestSummary::csvHasNoFormula()
{
    QFETCH(QString, name);
    QFETCH(QString, cell);
    // The name stands between two ordinary cells, which shows that the apostrophe goes only to the
    // cell that needs it.
    const QByteArray bytes = csvBytes({{QStringLiteral("9А"), name, QStringLiteral("36")}});
    const QList<QStringList> expected = {{QStringLiteral("9А"), cell, QStringLiteral("36")}};
    QCOMPARE(parseCsv(bytes), expected);
#ifndef Q_OS_WIN
    // Python's csv module reads it the same (the Windows build under Wine has no Python).
    QProcess python;
    // The utf-8-sig encoding drops the byte-order mark, and the empty newline setting leaves line
    // ends to the csv module, so a line end inside a cell isn't altered before parsing.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, io, json, sys; print(json.dumps(list(csv.reader(io.TextIOWrapper("
                                 "sys.stdin.buffer, encoding='utf-8-sig', newline=''), delimiter=';'))))")});
    QVERIFY(python.waitForStarted());
    python.write(bytes);
    // The script reads its input to the end. Without closing the channel it would keep waiting and
    // the wait below would run out after a minute.
    python.closeWriteChannel();
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    QList<QStringList> read;
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields << field.toString();
        read << fields;
    }
    QCOMPARE(read, expected);
#endif
}

// A file far larger than a record: listed, never read, never cached.
void TestSummary::largeFilesListedUnread()
{
    // The cache gets a folder of its own; inside the journal folder it would be listed as one more
    // file and spoil the counts.
    QTemporaryDir dir, cacheDir;
    fixture::put(dir.path(), handWritten("111111111100000", "111111111111111", true));
    QFile large(QDir(dir.path()).filePath(QStringLiteral("большой.geojournal")));
    QVERIFY(large.open(QIODevice::WriteOnly));
    QVERIFY(large.resize(100 * 1024 * 1024)); // sparse: 100 MB that take no room
    large.close();
    const QString cache = cacheDir.filePath(QStringLiteral("journal.cache"));
    const FolderContents contents = readJournalFolder(dir.path(), cache);
    QCOMPARE(contents.records.size(), 1);
    QCOMPARE(contents.unread.size(), 1);
    QCOMPARE(contents.unread[0].fileName, QStringLiteral("большой.geojournal"));
    QVERIFY2(contents.unread[0].problem.contains(QStringLiteral("слишком велик")), qPrintable(contents.unread[0].problem));
    // One small record is all the cache should hold. The limit of 20 KB leaves room for it but
    // none for any real part of the 100 MB.
    QVERIFY2(QFileInfo(cache).size() < 20 * 1024, qPrintable(QString::number(QFileInfo(cache).size())));
    // Read again with the cache: still listed, still unread.
    QCOMPARE(readJournalFolder(dir.path(), cache).unread.size(), 1);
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
    // This first reading also writes the cache that the next steps rely on.
    QCOMPARE(readJournalFolder(dir.path(), cache).records.size(), 2);
    QVERIFY(QFileInfo::exists(cache));

    // The same size and time, other bytes: the cache's copy is the one read.
    const QString firstPath = QDir(dir.path()).filePath(recordFileName(first));
    const QDateTime firstTime = QFileInfo(firstPath).lastModified();
    QByteArray renamed = recordBytes(first);
    // Both words have six letters of two bytes each, so the file keeps its size. The checksum
    // isn't renewed, so a real reading of the file gives the verdict Edited.
    renamed.replace("Первый", "Первая");
    fixture::putBytes(dir.path(), recordFileName(first), renamed);
    QFile file(firstPath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Writing the file gave it a new time. Putting the old one back leaves nothing by which size
    // and time could reveal the change.
    QVERIFY(file.setFileTime(firstTime, QFileDevice::FileModificationTime));
    file.close();
    // An edited record gets an asterisk, so one list shows both whose copy was read and how it was
    // judged. Sorting makes it independent of the folder's order.
    const auto names = [](const FolderContents &contents) {
        QStringList all;
        for (const FolderEntry &entry : contents.records)
            all << entry.record.name + (entry.verdict == ReadRecord::Verdict::Edited ? QStringLiteral("*") : QString());
        all.sort();
        return all;
    };
    QCOMPARE(names(readJournalFolder(dir.path(), cache)), QStringList({"Второй", "Первый"}));
    // Without a cache path the files themselves are read, which proves that the changed bytes
    // really are on the disk.
    QCOMPARE(names(readJournalFolder(dir.path())), QStringList({"Второй", "Первая*"}));

    // A new time, a new file, a file gone: all seen.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(firstTime.addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    fixture::put(dir.path(), fixture::student(3, QStringLiteral("Третий"), QStringLiteral("9Б"), 2, kLesson));
    QVERIFY(QFile::remove(QDir(dir.path()).filePath(recordFileName(second))));
    // The first record is now read afresh and found edited, the deleted second is gone although
    // the cache still knew it, and the new third is there.
    QCOMPARE(names(readJournalFolder(dir.path(), cache)), QStringList({"Первая*", "Третий"}));
    // Every field of a record comes back from the cache as it was read from its file.
    JournalRecord conditions = fixture::student(4, QStringLiteral("Четвёртый"), QStringLiteral("9Б"), 3, kLesson);
    // These fields are set by hand so that the comparison covers them too; a field the cache
    // forgot would make the bytes differ.
    conditions.timeLimitMinutes = 40;
    conditions.elapsedMs = 2400000;
    conditions.timeRanOut = true;
    conditions.absences = QList<JournalRecord::Absence>{{kLesson.addSecs(300), 4500}};
    fixture::put(dir.path(), conditions);
    // Compares records by their full written form, so each field that is written to a file counts
    // without being named here.
    const auto bytesOf = [](const FolderContents &contents) {
        QByteArrayList all;
        for (const FolderEntry &entry : contents.records)
            all << recordBytes(entry.record);
        std::sort(all.begin(), all.end());
        return all;
    };
    const QByteArrayList fresh = bytesOf(readJournalFolder(dir.path()));
    // Makes sure the record with these fields is in the list being compared; otherwise the two
    // checks below could agree without testing it.
    QVERIFY(fresh.contains(recordBytes(conditions)));
    QCOMPARE(bytesOf(readJournalFolder(dir.path(), cache)), fresh); // written
    QCOMPARE(bytesOf(readJournalFolder(dir.path(), cache)), fresh); // read back
    // Takes the extra record away again, so the checks below can expect the earlier two.
    QVERIFY(QFile::remove(QDir(dir.path()).filePath(recordFileName(conditions))));
    // A cache of another folder, or a broken one, is not used.
    QCOMPARE(readJournalFolder(QDir(dir.path()).filePath(QStringLiteral("..")) + QStringLiteral("/") +
                                   QFileInfo(dir.path()).fileName(), cache).records.size(), 2);
    // The damaged cache must lead back to the files, not to an error or an empty list.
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
    // Returns the time of the first reading and starts again from zero, so the second figure
    // covers only the reading with the cache.
    const qint64 firstMs = clock.restart();
    const FolderContents contents = readJournalFolder(dir.path(), cache);
    const qint64 ms = clock.elapsed();
    qInfo("10000 records read in %lld ms from the folder, %lld ms with the cache", firstMs, ms);
    // The cache holds what was parsed, not the files: smaller than the folder's records.
    qint64 folderBytes = 0;
    for (const QFileInfo &file : QDir(dir.path()).entryInfoList(QDir::Files))
        folderBytes += file.size();
    const qint64 cacheBytes = QFileInfo(cache).size();
    qInfo("the cache is %.2f of the records' bytes (%lld of %lld)", double(cacheBytes) / double(folderBytes), cacheBytes,
          folderBytes);
    QVERIFY(cacheBytes > 0 && cacheBytes < folderBytes);
    // Both readings must find every record, so neither gets its speed or its small cache by
    // leaving some out.
    QCOMPARE(firstCount, 10000);
    QCOMPARE(contents.records.size(), 10000);
    QVERIFY(contents.unread.isEmpty());
    // A bound far above the second or so it takes, that only a reading gone quadratic crosses.
    QVERIFY2(ms < 10000, qPrintable(QString::number(ms)));
    // 400 names in 11 classes: 4400 students (400 and 11 have no common factor).
    QCOMPARE(journal::attemptsPerStudent(contents.records).size(), 4400);
}

// Runs with a core application only, so these tests need no display, unlike tests that open
// windows.
QTEST_GUILESS_MAIN(TestSummary)
#include "tst_summary.moc"
