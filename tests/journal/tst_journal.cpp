// The journal module on real files: the teacher's settings, the record and its
// checksum, the spool and its delivery to the journal folder.
#include "DurableFile.h"
#include "Journal.h"
#include "JournalRecord.h"
#include "JournalSettings.h"
#include "JournalSpool.h"
#include "RecordOfAttempt.h"
#include "SealedRecord.h"

#include "AttemptFlow.h"
#include "Scoring.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace journal;

// Drives the journal code on real files in temporary directories, from settings text through
// record bytes to the spool and the teacher's folder. Most tests build a record with
// sampleRecord(), pass it to the code under test and judge the result by reading the files back
// with readRecord(). The later tests put the Journal object on top of a spool, so they wait on its
// signals or counters instead of calling the delivery themselves. Every test makes its own
// directory, but the key given to setReadingKey() outlives the call and steers later readRecord()
// calls. The metatype declarations let the two enums travel as columns of test data.
Q_DECLARE_METATYPE(JournalSettings::State)
Q_DECLARE_METATYPE(ReadRecord::Verdict)

namespace {

// Replaces whatever the path held. A failed check in here returns from this helper only: the test
// is marked as failed, yet its next lines still run.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened gives empty bytes, the same as an empty file, so callers compare
// with content that is known not to be empty, or ask for a Valid record.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a complete finished attempt. The id is new on each call, so several samples can lie in
// one spool without sharing a file name. Other tests search the written bytes for values set here,
// such as the name, variant 2 and grade 2; change them together.
JournalRecord sampleRecord(const QString &name = QStringLiteral("Иванова Анна"))
{
    JournalRecord record;
    record.programVersion = QStringLiteral("1.0.0");
    record.id = newRecordId();
    // A fixed offset of three hours makes the written text the same on any machine: 09:05 plus 35
    // minutes is the 09:40:00+03:00 that recordRoundTrip() looks for.
    record.started = QDateTime(QDate(2026, 12, 30), QTime(9, 5, 0), Qt::OffsetFromUTC, 3 * 3600);
    record.ended = record.started.addSecs(35 * 60);
    record.computer = QStringLiteral("LAB-07");
    record.name = name;
    record.className = QStringLiteral("10 \"Б\"");
    record.variant = 2;
    for (int i = 0; i < kItemsPerPart; ++i) {
        // Positions run 1, 2, 3, none, 1, 2 and so on: item 3 stands for a question left
        // unanswered. Items 0, 3, 6 are wrong, so the record holds right and wrong marks alike.
        record.partOne.append({i == 3 ? std::nullopt : std::optional<int>(i % 4 + 1), i % 3 != 0});
        // The comma, backslash and quotes are there to go through JSON escaping, and must come
        // back unchanged in recordRoundTrip().
        record.partTwo.append({QStringLiteral("ответ %1, \\ \"кавычки\"").arg(i), i % 2 == 0});
    }
    record.partOnePoints = 10;
    record.partTwoPoints = 14;
    record.total = 24;
    record.grade = 2;
    return record;
}

} // namespace

// Qt Test runs the private slots in the order they are declared here. A slot named like a test
// with _data added is run before it to fill its table, and the test then runs once for each row;
// both need to be declared as slots to be found.
class JournalTest : public QObject {
    Q_OBJECT

private slots:
    void settings_data();
    void settings();
    void settingsOfMissingFile();
    void testSettings_data();
    void testSettings();
    void examConditionsInRecord();
    void recordRoundTrip();
    void recordVerdicts_data();
    void recordVerdicts();
    void durableWriteNeverReplaces();
    void spoolDeliversEachRecordOnce();
    void spoolWaitsForMissingFolder();
    void deliveryCutShortIsNotRepeated();
    void otherBytesUnderTheNameStay();
    void spoolFilesThatAreNotRecords_data();
    void spoolFilesThatAreNotRecords();
    void staleTemporaryFilesLeaveTheSpool();
    void openRecordOfAStoredAttempt_data();
    void openRecordOfAStoredAttempt();
    void journalDeliversOffItsThread();
    void journalWithUnreadableSettingsKeepsRecords();
    void journalHoldsWhatTheSpoolRefuses();
    void sealedRecords();
    void settingsKey_data();
    void settingsKey();
    void waitingLine_data();
    void waitingLine();
    void recordOfAttempts();
};

void JournalTest::settings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<JournalSettings::State>("state");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("variant"); // 0: none fixed
    QTest::addColumn<bool>("problem");

    using S = JournalSettings::State;
    QTest::addRow("folder") << QByteArray("[journal]\nfolder=/srv/geo\n") << S::On << "/srv/geo" << 0 << false;
    // The backslashes and the comma have to survive as typed. QSettings' INI format would take the
    // first for escapes and the second for a list separator, so this row guards against reading
    // the file that way. It also covers CRLF line ends.
    QTest::addRow("unc_path_as_written")
        << QByteArray("[journal]\r\nfolder=\\\\server\\share\\geo, 9B\r\nvariant=2\r\n") << S::On
        << "\\\\server\\share\\geo, 9B" << 2 << false;
    // Puts several things in one file: a UTF-8 byte order mark, both comment signs, blanks around
    // key and value, and a folder key in another section that comes first and must not win.
    QTest::addRow("spaces_comments_bom")
        << QByteArray("\xEF\xBB\xBF; teacher\n[other]\nfolder=/wrong\n\n[journal]\n  folder = /srv/Журнал  \n# x\nvariant = 3\n")
        << S::On << "/srv/Журнал" << 3 << false;
    // Builds UTF-16 little endian by hand: the mark FF FE, then the low byte of each character
    // before the high one, so Ж (U+0416) becomes 16 04.
    QByteArray utf16("\xFF\xFE");
    for (QChar c : QStringLiteral("[journal]\r\nfolder=J:\\Журнал 9А\r\nvariant=1\r\n"))
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    QTest::addRow("utf16_from_the_installer") << utf16 << S::On << "J:\\Журнал 9А" << 1 << false;
    // A bad variant costs only the variant. The state stays On and the folder is kept, so records
    // still have somewhere to go while the problem is reported.
    QTest::addRow("variant_out_of_range") << QByteArray("[journal]\nfolder=/srv/geo\nvariant=4\n") << S::On
                                          << "/srv/geo" << 0 << true;
    QTest::addRow("variant_not_a_number") << QByteArray("[journal]\nfolder=/srv/geo\nvariant=два\n") << S::On
                                          << "/srv/geo" << 0 << true;
    // Without a folder the section is of no use, so the state is Unreadable and not Off: the
    // teacher meant to have a journal and must hear that it does not work.
    QTest::addRow("no_folder") << QByteArray("[journal]\nvariant=1\n") << S::Unreadable << "" << 0 << true;
    // A folder key counts only under [journal]. This file is reported, whereas one holding just a
    // [test] section is not; see testSettings().
    QTest::addRow("folder_in_other_section") << QByteArray("[general]\nfolder=/srv/geo\n") << S::Unreadable << ""
                                             << 0 << true;
    // An empty file is a fault to report, unlike a missing one, which simply means no journal.
    QTest::addRow("empty_file") << QByteArray() << S::Unreadable << "" << 0 << true;
    // The length is given because the first byte is zero; without it the constructor would stop
    // there and the row would repeat the empty file.
    QTest::addRow("garbage") << QByteArray("\x00\x01\x02[[[", 6) << S::Unreadable << "" << 0 << true;
    QTest::addRow("not_key_value") << QByteArray("[journal]\nfolder /srv/geo\n") << S::Unreadable << "" << 0
                                   << true;
}

void JournalTest::settings()
{
    QFETCH(QByteArray, file);
    QFETCH(JournalSettings::State, state);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("geography-test.conf"));
    writeFile(path, file);

    const JournalSettings settings = readJournalSettings(path);
    QCOMPARE(settings.state, state);
    QFETCH(QString, folder);
    QCOMPARE(settings.folder, folder);
    QFETCH(int, variant);
    QCOMPARE(settings.variant.value_or(0), variant);
    QFETCH(bool, problem);
    QCOMPARE(!settings.problem.isEmpty(), problem);
    // The message has to name the file in the form the system writes paths, so that the teacher
    // can find it.
    if (problem)
        QVERIFY2(settings.problem.contains(QDir::toNativeSeparators(path)), qPrintable(settings.problem));
}

// Most computers' plain case: no settings file means the journal is off and nothing is said about
// it. Off without a problem must stay distinct from Unreadable with one.
void JournalTest::settingsOfMissingFile()
{
    QTemporaryDir dir;
    const JournalSettings settings = readJournalSettings(dir.filePath(QStringLiteral("none.conf")));
    QCOMPARE(settings.state, JournalSettings::State::Off);
    QVERIFY(!settings.journalOn());
    QVERIFY(settings.problem.isEmpty());
    // A folder where the file should be is no settings file: reported.
    QCOMPARE(readJournalSettings(dir.path()).state, JournalSettings::State::Unreadable);
}

// [test]: the time limit and leaving the test, read from the same file as the
// journal; journalOn, what the journal's settings of that file say.
void JournalTest::testSettings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("journalOn");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("leaving");
    QTest::addColumn<QString>("problem"); // a word of it, or empty for none

    // Ends in a line feed, so rows can append a [test] section, or further keys of [journal]
    // itself, straight after it.
    const QByteArray journal("[journal]\nfolder=/srv/geo\n");
    QTest::addRow("none") << journal << true << 0 << false << QString();
    QTest::addRow("time limit alone") << QByteArray("[test]\nminutes=40\n") << false << 40 << false << QString();
    // Mixes line ends within one file and puts blanks around the number; both are accepted.
    QTest::addRow("both, with the journal")
        << journal + "[test]\r\nminutes = 45 \r\nleaving=1\r\n" << true << 45 << true << QString();
    QTest::addRow("leaving off") << journal + "[test]\nleaving=0\n" << true << 0 << false << QString();
    // Section and key names are matched without regard to case.
    QTest::addRow("section in capitals") << QByteArray("[TEST]\nMinutes=30\n") << false << 30 << false << QString();
    QTest::addRow("one minute") << QByteArray("[test]\nminutes=1\n") << false << 1 << false << QString();
    // The range is 1 to 600 inclusive: 600 is taken here, while 601 and 0 in the next rows are
    // refused with a problem that names the key.
    QTest::addRow("the most") << QByteArray("[test]\nminutes=600\n") << false << 600 << false << QString();
    QTest::addRow("zero") << QByteArray("[test]\nminutes=0\n") << false << 0 << false << "minutes=";
    QTest::addRow("too many") << QByteArray("[test]\nminutes=601\n") << false << 0 << false << "minutes=";
    QTest::addRow("negative") << QByteArray("[test]\nminutes=-40\n") << false << 0 << false << "minutes=";
    QTest::addRow("words") << QByteArray("[test]\nminutes=сорок\n") << false << 0 << false << "minutes=";
    // Only whole numbers count; 40.5 is refused rather than cut to 40.
    QTest::addRow("a fraction") << QByteArray("[test]\nminutes=40.5\n") << false << 0 << false << "minutes=";
    // Leaving is noted in the journal's records, so without a journal it is switched off and
    // reported. The time limit does not depend on the journal and stays at 40.
    QTest::addRow("leaving without the journal")
        << QByteArray("[test]\nminutes=40\nleaving=1\n") << false << 40 << false << "[journal]";
    QTest::addRow("leaving not 0 or 1") << journal + "[test]\nleaving=да\n" << true << 0 << false << "leaving=";
    // A key in the wrong section has no effect and, unlike a bad value in the right one, raises no
    // problem.
    QTest::addRow("minutes in the journal's section")
        << journal + "minutes=40\n" << true << 0 << false << QString();
}

void JournalTest::testSettings()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, journalOn);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("geography-test.conf"));
    writeFile(path, file);

    const JournalSettings journal = readJournalSettings(path);
    QCOMPARE(journal.journalOn(), journalOn);
    if (!journalOn)
        QCOMPARE(journal.problem, QString()); // [test] alone is no broken journal
    // The journal's settings have to be read first, since whether leaving can be recorded depends
    // on the journal being on.
    const TestSettings settings = readTestSettings(path, journal.journalOn());
    QFETCH(int, minutes);
    QCOMPARE(settings.minutes.value_or(0), minutes);
    QFETCH(bool, leaving);
    QCOMPARE(settings.recordLeaving, leaving);
    QFETCH(QString, problem);
    if (problem.isEmpty()) {
        QCOMPARE(settings.problem, QString());
    } else {
        QVERIFY2(settings.problem.contains(problem), qPrintable(settings.problem));
        QVERIFY2(settings.problem.contains(QDir::toNativeSeparators(path)), qPrintable(settings.problem));
    }
    // A missing file sets no limit at all. Comparing with nullopt is stricter than the value_or(0)
    // above, which cannot tell none from zero.
    QCOMPARE(readTestSettings(dir.filePath(QStringLiteral("none.conf")), false).minutes, std::nullopt);
}

// The conditions go into the record only where the teacher set them.
void JournalTest::examConditionsInRecord()
{
    const JournalRecord plain = sampleRecord();
    const QByteArray plainBytes = recordBytes(plain);
    // Conditions that were not set are left out as whole keys, not written as null or zero, so a
    // reader can tell "no limit" from a limit with some value.
    for (const char *key : {"timeLimitMinutes", "elapsedMs", "timeRanOut", "leftTheTest"})
        QVERIFY2(!plainBytes.contains(key), key);
    const ReadRecord plainRead = readRecord(plainBytes);
    QVERIFY(!plainRead.record.timeLimitMinutes && !plainRead.record.elapsedMs && !plainRead.record.absences);
    QVERIFY(!plainRead.record.timeRanOut);

    JournalRecord timed = plain;
    timed.timeLimitMinutes = 40;
    // 40 minutes in milliseconds, 2400000, the whole of the limit, as fits an attempt that ran out
    // of time.
    timed.elapsedMs = 40 * 60000;
    timed.timeRanOut = true;
    // The absences begin at 09:07:05 and 09:20:00 by the sample's clock and last 61.5 and 2
    // seconds. They differ so that a swapped or merged entry would show.
    timed.absences = QList<JournalRecord::Absence>{{plain.started.addSecs(125), 61500},
                                                   {plain.started.addSecs(900), 2000}};
    const ReadRecord read = readRecord(recordBytes(timed));
    QCOMPARE(read.verdict, ReadRecord::Verdict::Valid);
    QCOMPARE(read.record.timeLimitMinutes, std::optional<int>(40));
    QCOMPARE(read.record.elapsedMs, std::optional<qint64>(2400000));
    QVERIFY(read.record.timeRanOut);
    QVERIFY(read.record.absences);
    QCOMPARE(read.record.absences->size(), 2);
    QCOMPARE(read.record.absences->at(0).left, plain.started.addSecs(125));
    QCOMPARE(read.record.absences->at(0).left.offsetFromUtc(), 3 * 3600);
    QCOMPARE(read.record.absences->at(1).durationMs, 2000);

    // Leaving recorded, and never left: an empty list, not none.
    JournalRecord stayed = plain;
    stayed.absences.emplace();
    QVERIFY(readRecord(recordBytes(stayed)).record.absences);

    // A time-out or an absence taken out by hand shows.
    QByteArray edited = recordBytes(timed);
    // The search text must match the written layout exactly, with its blank after the colon.
    // Should the layout change, nothing would be replaced and the verdict would come back Valid.
    // Only the second absence matches, the first lasting 61500.
    edited.replace("\"durationMs\": 2000", "\"durationMs\": 20");
    QCOMPARE(readRecord(edited).verdict, ReadRecord::Verdict::Edited);
    edited = recordBytes(timed);
    // The comma goes with the key so that the rest is still proper JSON; broken JSON would be
    // judged Foreign and say nothing about the checksum.
    edited.replace("\"timeRanOut\": true,", "");
    QCOMPARE(readRecord(edited).verdict, ReadRecord::Verdict::Edited);
}

void JournalTest::recordRoundTrip()
{
    const JournalRecord written = sampleRecord();
    const ReadRecord read = readRecord(recordBytes(written));
    QCOMPARE(read.verdict, ReadRecord::Verdict::Valid);
    const JournalRecord &r = read.record;
    QCOMPARE(r.id, written.id);
    QCOMPARE(r.started, written.started);
    // QDateTime compares moments, so 09:05+03:00 equals 06:05 UTC. The offset needs a check of its
    // own, or the local time of the lab could be lost unnoticed.
    QCOMPARE(r.started.offsetFromUtc(), 3 * 3600);
    QCOMPARE(r.ended, written.ended);
    QCOMPARE(r.name, written.name);
    QCOMPARE(r.className, written.className);
    QCOMPARE(r.computer, written.computer);
    QCOMPARE(r.variant, 2);
    QCOMPARE(r.ending, JournalRecord::Ending::Finished);
    QCOMPARE(r.partOne.size(), kItemsPerPart);
    QCOMPARE(r.partTwo.size(), kItemsPerPart);
    for (int i = 0; i < kItemsPerPart; ++i) {
        QCOMPARE(r.partOne[i].position, written.partOne[i].position);
        QCOMPARE(r.partOne[i].right, written.partOne[i].right);
        QCOMPARE(r.partTwo[i].text, written.partTwo[i].text);
        QCOMPARE(r.partTwo[i].right, written.partTwo[i].right);
    }
    QCOMPARE(r.partOnePoints, written.partOnePoints);
    QCOMPARE(r.total, written.total);
    QCOMPARE(r.grade, written.grade);
    QVERIFY(recordBytes(written).contains("\"ended\": \"2026-12-30T09:40:00+03:00\""));

    // An attempt given up after part one: the answers and points of part two, the total and the
    // grade are absent. They must come back absent too, not as zeros that would read as a result.
    JournalRecord abandoned = written;
    abandoned.ending = JournalRecord::Ending::Abandoned;
    abandoned.partTwo.clear();
    abandoned.partTwoPoints.reset();
    abandoned.total.reset();
    abandoned.grade.reset();
    const ReadRecord back = readRecord(recordBytes(abandoned));
    QCOMPARE(back.verdict, ReadRecord::Verdict::Valid);
    QCOMPARE(back.record.ending, JournalRecord::Ending::Abandoned);
    QVERIFY(back.record.partTwo.isEmpty());
    QVERIFY(!back.record.total && !back.record.grade);
    QCOMPARE(back.record.partOnePoints, std::optional<int>(10));
}

void JournalTest::recordVerdicts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ReadRecord::Verdict>("verdict");

    using V = ReadRecord::Verdict;
    // The rows below start from this one record and change one thing in its text, so the verdict
    // can be put down to that change.
    const QByteArray good = recordBytes(sampleRecord());
    QTest::addRow("as_written") << good << V::Valid;
    // Same content, other line breaks and blanks: the checksum covers what the record says, not
    // how the file is laid out.
    QByteArray reformatted = QJsonDocument::fromJson(good).toJson(QJsonDocument::Compact);
    QTest::addRow("reformatted_only") << reformatted << V::Valid;
    QByteArray grade = good;
    grade.replace("\"grade\": 2", "\"grade\": 5");
    QTest::addRow("grade_edited") << grade << V::Edited;
    QByteArray name = good;
    // One letter is swapped for another of the same length in UTF-8, so the size of the file gives
    // no hint; only the checksum can tell.
    name.replace("Иванова Анна", "Иванова Анне");
    QTest::addRow("name_edited") << name << V::Edited;
    QByteArray mark = good;
    // Replaces every wrong mark, of which the sample has some in both parts; item 0 of part one is
    // the first.
    mark.replace("\"right\": false", "\"right\": true");
    QTest::addRow("mark_edited") << mark << V::Edited;
    QByteArray newer = good;
    // The bytes were altered without a new checksum, yet the verdict is NewerFormat and not
    // Edited: the version is judged first, because the rules of a later format are unknown here.
    newer.replace("\"formatVersion\": 1", "\"formatVersion\": 2");
    QTest::addRow("newer_format") << newer << V::NewerFormat;
    QTest::addRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n") << V::Foreign;
    QTest::addRow("other_json") << QByteArray("{\"name\": \"x\"}") << V::Foreign;
    // Half a file no longer parses as JSON, so it counts as Foreign, not as an edited record.
    QTest::addRow("cut_short") << good.left(good.size() / 2) << V::Foreign;
    QByteArray noVariant = good;
    // The range check outranks the checksum: variant 7 cannot come from this program, so the file
    // is Foreign although only one digit was changed.
    noVariant.replace("\"variant\": 2", "\"variant\": 7");
    QTest::addRow("impossible_variant") << noVariant << V::Foreign;
}

void JournalTest::recordVerdicts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ReadRecord::Verdict, verdict);
    const ReadRecord read = readRecord(bytes);
    QCOMPARE(read.verdict, verdict);
    // Valid is the one verdict without a message; each of the others has to explain itself.
    QCOMPARE(read.problem.isEmpty(), verdict == ReadRecord::Verdict::Valid);
}

// The second write under a name must fail with a reason and leave the first bytes as they were.
// The spool and its delivery rest on this: a record already written is not lost to a later one.
void JournalTest::durableWriteNeverReplaces()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(writeDurably(dir.path(), QStringLiteral("a.geojournal"), "first", &error));
    QVERIFY(!writeDurably(dir.path(), QStringLiteral("a.geojournal"), "second", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(dir.filePath(QStringLiteral("a.geojournal"))), QByteArray("first"));
    // No temporary file is left behind, after success or failure.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.geojournal"});
    // A folder that is not there makes the write fail.
    QVERIFY(!writeDurably(dir.filePath(QStringLiteral("missing")), QStringLiteral("b"), "x", &error));
}

void JournalTest::spoolDeliversEachRecordOnce()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("journal"));
    QVERIFY(QDir().mkpath(folder));
    JournalSpool spool(root.filePath(QStringLiteral("spool")));
    QList<JournalRecord> records;
    for (int i = 0; i < 5; ++i) {
        records << sampleRecord(QStringLiteral("Ученик %1").arg(i));
        QVERIFY(spool.store(records.last()));
    }
    QCOMPARE(spool.pending().size(), 5);

    const JournalSpool::Delivery first = spool.deliverTo(folder);
    QCOMPARE(first.delivered, 5);
    QCOMPARE(first.waiting, 0);
    QVERIFY(first.problem.isEmpty());
    QVERIFY(spool.pending().isEmpty());
    // A second pass finds nothing to do, since a delivered record has left the spool.
    QCOMPARE(spool.deliverTo(folder).delivered, 0);

    // Hidden files are listed too, so a temporary file left by the delivery would show as a sixth
    // entry.
    const QStringList inFolder = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(inFolder.size(), 5);
    for (const JournalRecord &record : records) {
        QVERIFY(inFolder.contains(recordFileName(record)));
        const ReadRecord read = readRecord(readFile(QDir(folder).filePath(recordFileName(record))));
        QCOMPARE(read.verdict, ReadRecord::Verdict::Valid);
        QCOMPARE(read.record.name, record.name);
    }
}

// With the folder away a pass delivers nothing, counts both records as waiting and gives a reason.
// They stay in the spool, and the same call succeeds once the folder is there, with nothing stored
// again.
void JournalTest::spoolWaitsForMissingFolder()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("journal"));
    JournalSpool spool(root.filePath(QStringLiteral("spool")));
    QVERIFY(spool.store(sampleRecord()));
    QVERIFY(spool.store(sampleRecord()));

    const JournalSpool::Delivery away = spool.deliverTo(folder);
    QCOMPARE(away.delivered, 0);
    QCOMPARE(away.waiting, 2);
    QVERIFY(!away.problem.isEmpty());
    QCOMPARE(spool.pending().size(), 2);
    QVERIFY(!QFileInfo::exists(folder)); // never created by the program: it is the teacher's

    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(spool.deliverTo(folder).delivered, 2);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The process ended after the record reached the folder and before the spool
// let go of it: the next delivery writes nothing new, keeps the first file.
void JournalTest::deliveryCutShortIsNotRepeated()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("journal"));
    QVERIFY(QDir().mkpath(folder));
    JournalSpool spool(root.filePath(QStringLiteral("spool")));
    const JournalRecord record = sampleRecord();
    QVERIFY(spool.store(record));
    const QString delivered = QDir(folder).filePath(recordFileName(record));
    // Stands in for the delivery that got as far as the folder: the same bytes under the same
    // name, with the spool's copy still in place.
    QVERIFY(QFile::copy(QDir(spool.dir()).filePath(recordFileName(record)), delivered));
    const QDateTime modified = QFileInfo(delivered).lastModified();

    const JournalSpool::Delivery delivery = spool.deliverTo(folder);
    QCOMPARE(delivery.waiting, 0);
    QVERIFY(spool.pending().isEmpty());
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{recordFileName(record)});
    // An unchanged modification time shows that the file in the folder was recognised by its bytes
    // and left alone, not written again with the same content.
    QCOMPARE(QFileInfo(delivered).lastModified(), modified);
}

// A file of the record's name with other bytes (planted, or another record) is
// never taken for it: it stays, and the record goes in beside it.
void JournalTest::otherBytesUnderTheNameStay()
{
    QTemporaryDir root;
    const QDir folder(root.filePath(QStringLiteral("journal")));
    QVERIFY(QDir().mkpath(folder.path()));
    JournalSpool spool(root.filePath(QStringLiteral("spool")));
    const JournalRecord record = sampleRecord();
    QVERIFY(spool.store(record));
    // Taken before the delivery, because afterwards the spool no longer has the file to compare
    // with.
    const QByteArray real = readFile(QDir(spool.dir()).filePath(recordFileName(record)));
    writeFile(folder.filePath(recordFileName(record)), "planted");
    // With the plain name and the (2) taken, the delivery has to go on counting: the record ends
    // up under (3), and both earlier files keep their bytes.
    writeFile(folder.filePath(record.id + QStringLiteral(" (2).geojournal")), "planted too");

    const JournalSpool::Delivery delivery = spool.deliverTo(folder.path());
    QCOMPARE(delivery.delivered, 1);
    QCOMPARE(delivery.waiting, 0);
    QCOMPARE(readFile(folder.filePath(recordFileName(record))), QByteArray("planted"));
    QCOMPARE(readFile(folder.filePath(record.id + QStringLiteral(" (2).geojournal"))), QByteArray("planted too"));
    QCOMPARE(readFile(folder.filePath(record.id + QStringLiteral(" (3).geojournal"))), real);
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void JournalTest::spoolFilesThatAreNotRecords_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("damaged") << "damaged";
    QTest::addRow("far too large") << "large";
    QTest::addRow("edited") << "edited";
#if !defined(Q_OS_WIN)
    // These two rows need symbolic links and mkfifo, which Windows does not offer in this form.
    QTest::addRow("link to a record") << "link";
    QTest::addRow("pipe") << "pipe";
#endif
    QTest::addRow("directory") << "directory";
}

// Anything under a record's name in the spool that is not a whole record of
// this user is set aside: never delivered, never counted, never deleted.
void JournalTest::spoolFilesThatAreNotRecords()
{
    QFETCH(QString, kind);
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("journal"));
    QVERIFY(QDir().mkpath(folder));
    // The spool has made its directory by the time it is constructed; the files below are written
    // into it with no step in between.
    JournalSpool spool(root.filePath(QStringLiteral("spool")));
    const QString path = QDir(spool.dir()).filePath(QStringLiteral("stranger.geojournal"));
    const QString elsewhere = root.filePath(QStringLiteral("record.geojournal"));
    writeFile(elsewhere, recordBytes(sampleRecord()));
    if (kind == QLatin1String("damaged")) {
        writeFile(path, recordBytes(sampleRecord()).left(100));
    } else if (kind == QLatin1String("large")) {
        // A valid record followed by blanks is still valid JSON with the right checksum, so only
        // the limit on size can turn it away.
        writeFile(path, recordBytes(sampleRecord()) + QByteArray(int(kLargestRecordBytes), ' '));
    } else if (kind == QLatin1String("edited")) {
        writeFile(path, recordBytes(sampleRecord()).replace("Иванова", "Петрова"));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(elsewhere, path));
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {path}), 0);
    } else {
        QVERIFY(QDir().mkpath(path));
    }
    // pending() goes by name and kind of file without judging the content: damaged, oversized and
    // edited files are listed until deliverTo() reads them, while links, pipes and directories do
    // not get that far.
    QCOMPARE(spool.pending(), kind == QLatin1String("link") || kind == QLatin1String("directory")
                                  || kind == QLatin1String("pipe")
                                  ? QStringList()
                                  : QStringList{QStringLiteral("stranger.geojournal")});
    const JournalSpool::Delivery delivery = spool.deliverTo(folder);
    QCOMPARE(delivery.delivered, 0);
    QCOMPARE(delivery.waiting, 0);
    QCOMPARE(spool.count(), 0);
    QVERIFY(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    const QFileInfo aside(QDir(spool.dir()).filePath(QStringLiteral("not-records/stranger.geojournal")));
    // exists() follows a link to its target, so isSymLink() is asked as well to let the link
    // itself count.
    QVERIFY(aside.exists() || aside.isSymLink());
    // For the link this shows that only the link was moved and the file it points to was not
    // touched.
    QVERIFY(QFileInfo::exists(elsewhere));
}

// A temporary file in the spool is never a record; it goes when it is old, or at once when the
// process that wrote it on this computer has ended (killed while writing). One that may still be
// being written stays: this process's own, or one from another computer sharing the home folder.
void JournalTest::staleTemporaryFilesLeaveTheSpool()
{
    QTemporaryDir root;
    JournalSpool spool(root.filePath(QStringLiteral("spool")));
    QProcess ended;
    // The test starts its own program, which with -functions lists the test functions and exits.
    // That yields the id of a process that really ran on this computer and is over.
    ended.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-functions")});
    QVERIFY(ended.waitForStarted(30000));
    // The id must be read while the process runs; QProcess gives 0 once it has finished.
    const qint64 endedPid = ended.processId();
    QVERIFY(ended.waitForFinished(30000));
    struct Left {
        QString name;
        bool stays;
    };
    const QString ownTag = journal::processTag(QCoreApplication::applicationPid(), 1);
    const QString endedTag = journal::processTag(endedPid, 2);
    // One more letter makes the tag differ from those of this computer. The process number in it
    // then says nothing, and the file has to stay although that process has ended here.
    QString elsewhereTag = endedTag;
    elsewhereTag.append(QStringLiteral("x"));
    const QList<Left> left{
        {QStringLiteral(".a.geojournal.1-1.part"), false},  // an hour old
        {QStringLiteral(".b.geojournal.2-2.part"), true},   // fresh, from a writer it cannot tell
        {partialName(QStringLiteral("c.geojournal.open"), ownTag), true},
        {partialName(QStringLiteral("d.geojournal.open"), endedTag), false},
        {partialName(QStringLiteral("e.geojournal.open"), elsewhereTag), true},
    };
    for (const Left &l : left)
        writeFile(QDir(spool.dir()).filePath(l.name), "half");
    QFile old(QDir(spool.dir()).filePath(left[0].name));
    QVERIFY(old.open(QIODevice::ReadWrite));
    // Sets the file back by an hour, which Qt allows only on an open file. The first two names
    // carry tags that cannot be tied to a process here, so age alone decides between them.
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    old.close();
    // The journal folder does not exist, so the clearing up must happen even in a pass that can
    // deliver nothing.
    spool.deliverTo(root.filePath(QStringLiteral("journal")));
    for (const Left &l : left)
        QVERIFY2(QFileInfo::exists(QDir(spool.dir()).filePath(l.name)) == l.stays, qPrintable(l.name));
    QVERIFY(spool.pending().isEmpty()); // none ever counts as a record
}

// A process stored its attempt's record and ended before its open record went (or is ending it: its
// lock held). The open record must not outlive the record's delivery, or a later start would take it
// for an attempt left unfinished and deliver that too; nor may a temporary file of it stay.
void JournalTest::openRecordOfAStoredAttempt_data()
{
    QTest::addColumn<bool>("ending");
    QTest::addRow("its process ended") << false;
    QTest::addRow("its process still ending it") << true;
}

void JournalTest::openRecordOfAStoredAttempt()
{
    QFETCH(bool, ending);
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("journal"));
    QVERIFY(QDir().mkpath(folder));
    JournalSpool spool(root.filePath(QStringLiteral("spool")));
    JournalRecord record = sampleRecord();
    QVERIFY(spool.store(record));
    // The open record shares its id with the stored one and differs in its ending, as when a
    // process dies between storing the finished record and removing the open one.
    record.ending = JournalRecord::Ending::Unfinished;
    QVERIFY(spool.storeOpen(record.id, recordBytes(record)));
    // The file is fresh and its tag tells nothing of its writer, so by the rules for stale files
    // it would stay. It has to go here because it belongs to an attempt that is already stored.
    const QString half = QDir(spool.dir()).filePath(QStringLiteral(".%1.geojournal.open.1-1.part").arg(record.id));
    writeFile(half, "half");
    std::unique_ptr<ProcessLock> lock;
    if (ending)
        lock = spool.lockOpen(record.id);

    spool.deliverTo(folder); // a pass of a run that closed what was left open before
    spool.closeLeftOpen();   // the next run's first pass
    spool.deliverTo(folder);
    if (ending) {
        // While the lock is held, the finished record waits as well. Delivering it now would let
        // the open record outlive it and be taken later for an unfinished attempt.
        QCOMPARE(spool.pending(), QStringList{recordFileName(record)});
        QVERIFY(QDir(folder).isEmpty());
        QVERIFY(QFileInfo::exists(half));
        return;
    }
    QVERIFY(spool.pending().isEmpty());
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{recordFileName(record)});
    QVERIFY(QDir(spool.dir()).entryList({QStringLiteral("*.open*")}, QDir::Files | QDir::Hidden).isEmpty());
}

void JournalTest::journalDeliversOffItsThread()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("journal"));
    JournalSettings settings;
    settings.state = JournalSettings::State::On;
    settings.folder = folder;
    const QString spoolDir = root.filePath(QStringLiteral("spool"));
    // A record left by an earlier run waits in the spool.
    const JournalRecord earlier = sampleRecord(QStringLiteral("Раньше"));
    // A spool object of its own, gone after this line, plays the earlier run; what links it to the
    // Journal below is the directory alone.
    QVERIFY(JournalSpool(spoolDir).store(earlier));

    Journal journal(settings, spoolDir, 100);
    QSignalSpy passes(&journal, &Journal::waitingChanged);
    QVERIFY(passes.wait(5000));
    QCOMPARE(journal.waiting(), 1); // the folder is not there yet
    const JournalRecord kept = sampleRecord();
    QVERIFY(journal.keep(kept));
    // Checked before the event loop runs again, so keep() itself must have written the file by the
    // time it returns; only the delivery is left to the other thread.
    QVERIFY(QFileInfo::exists(QDir(spoolDir).filePath(recordFileName(kept)))); // on disk at once
    // The waiting count follows with a later pass, not with keep() itself, so it is polled; the
    // macro runs the event loop meanwhile, which lets results from the other thread come in.
    QTRY_COMPARE_WITH_TIMEOUT(journal.waiting(), 2, 5000);

    QVERIFY(QDir().mkpath(folder)); // the share comes back: the retry takes both
    QTRY_COMPARE_WITH_TIMEOUT(journal.waiting(), 0, 5000);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(recordFileName(earlier))));
    QVERIFY(JournalSpool(spoolDir).pending().isEmpty());
}

// With unreadable settings there is no folder to deliver to, yet keep() still succeeds and the
// record waits in the spool, so a slip in the settings file does not lose a student's work.
void JournalTest::journalWithUnreadableSettingsKeepsRecords()
{
    QTemporaryDir root;
    JournalSettings settings;
    settings.state = JournalSettings::State::Unreadable;
    const QString spoolDir = root.filePath(QStringLiteral("spool"));
    Journal journal(settings, spoolDir, 100);
    QSignalSpy passes(&journal, &Journal::waitingChanged);
    QVERIFY(journal.keep(sampleRecord()));
    QTRY_COMPARE_WITH_TIMEOUT(journal.waiting(), 1, 5000);
    QCOMPARE(JournalSpool(spoolDir).pending().size(), 1);
}

// The local disk refuses the record (here: the spool's place is a file): the
// record is held in memory and goes straight to the folder once it is there.
void JournalTest::journalHoldsWhatTheSpoolRefuses()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("journal"));
    writeFile(root.filePath(QStringLiteral("home")), "a file where the spool's folder would be");
    const QString spoolDir = root.filePath(QStringLiteral("home/spool"));
    JournalSettings settings;
    settings.state = JournalSettings::State::On;
    settings.folder = folder;
    Journal journal(settings, spoolDir, 50);
    JournalRecord record = sampleRecord(QStringLiteral("Без диска"));
    // The start is fixed at 10:15 because the line about unsaved work quotes it.
    record.started = QDateTime(QDate(2026, 5, 20), QTime(10, 15), Qt::OffsetFromUTC, 3 * 3600);
    QString error;
    // False here means "not on disk", not "dropped": the record is held in memory, and unsaved()
    // names it by student, class and start.
    QVERIFY(!journal.keep(record, &error));
    QVERIFY(!error.isEmpty());
    const QStringList unsaved{QStringLiteral("Без диска, 10 \"Б\" (начата в 10:15)")};
    QCOMPARE(journal.unsaved(), unsaved);
    QVERIFY(unsavedLine(unsaved).contains(QStringLiteral("работа Без диска, 10 \"Б\" (начата в 10:15) НЕ СОХРАНЕНА")));
    QTest::qWait(200); // passes while the folder is away keep it
    QCOMPARE(journal.unsaved(), unsaved);

    QVERIFY(QDir().mkpath(folder));
    QTRY_VERIFY_WITH_TIMEOUT(journal.unsaved().isEmpty(), 5000);
    QCOMPARE(readRecord(readFile(QDir(folder).filePath(recordFileName(record)))).record.name, record.name);
    // Exactly one file: the passes that failed before the folder came left nothing behind, and the
    // record was not written twice.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QCOMPARE(unsavedLine({}), QString());
}

// Sealed to the teacher's key: nothing of the record shows in its bytes; only
// that key opens it, and a record sealed to another reads as such, never fatal.
void JournalTest::sealedRecords()
{
    const KeyPair teacher = newKeyPair();
    const KeyPair other = newKeyPair();
    // A key must survive the trip through its text form, since that is how it stands in the
    // settings file.
    QCOMPARE(keyFromText(keyText(teacher.publicKey)), teacher.publicKey);
    const JournalRecord record = sampleRecord(QStringLiteral("Секретова Анна"));
    const QByteArray bytes = recordFileBytes(record, teacher.publicKey);
    QVERIFY(isSealed(bytes));
    for (const QByteArray &plain : {QByteArray("Секретова"), QByteArray("right"), QByteArray("ответ"),
                                    record.id.toUtf8(), QByteArray("checksum")})
        QVERIFY2(!bytes.contains(plain), plain.constData());
    // Sealing the same record twice gives different bytes. Whoever wants to know whether two files
    // are the same record by comparing bytes has to compare the stored ones, not seal anew.
    QVERIFY(recordFileBytes(record, teacher.publicKey) != bytes); // a fresh seal each time

    // The key is kept for later readRecord() calls, which take no key themselves, so the order of
    // these calls decides the verdicts below.
    setReadingKey(teacher);
    const ReadRecord opened = readRecord(bytes);
    QCOMPARE(opened.verdict, ReadRecord::Verdict::Valid);
    QCOMPARE(opened.record.name, record.name);
    QCOMPARE(opened.record.id, record.id);
    QByteArray changed = bytes;
    // Flips one bit near the end. A damaged seal cannot be told from one made for another key, so
    // both are reported as OtherKey, and no half-read content comes out.
    changed[changed.size() - 5] = char(changed[changed.size() - 5] ^ 1);
    QCOMPARE(readRecord(changed).verdict, ReadRecord::Verdict::OtherKey);

    setReadingKey(other);
    const ReadRecord foreign = readRecord(bytes);
    QCOMPARE(foreign.verdict, ReadRecord::Verdict::OtherKey);
    QCOMPARE(foreign.problem, QStringLiteral("зашифрована другим ключом"));
    QVERIFY(isRecordFile(foreign)); // a lab PC delivers it all the same

    // With no key set the verdict is Sealed, which differs from having the wrong one. This also
    // leaves the later tests without a reading key.
    setReadingKey(std::nullopt);
    QCOMPARE(readRecord(bytes).verdict, ReadRecord::Verdict::Sealed);
    // An empty key means no sealing: the record is written plainly and can be read without any
    // key.
    QCOMPARE(readRecord(recordFileBytes(record, QByteArray())).verdict, ReadRecord::Verdict::Valid);

    // The teacher's key pair on disk: readable by its owner alone, never written over.
    QTemporaryDir dir;
    // The profile directory does not exist yet, so writeKeyPair() has to make it.
    const QString path = dir.filePath(QStringLiteral("profile/journal-key"));
    QVERIFY(writeKeyPair(teacher, path));
    // Refusing to write over a key pair matters because records sealed to the old public key open
    // only with its secret half.
    QVERIFY(!writeKeyPair(other, path));
    const std::optional<KeyPair> back = readKeyPair(path);
    QVERIFY(back && back->publicKey == teacher.publicKey && back->secretKey == teacher.secretKey);
#if !defined(Q_OS_WIN)
    // The bits for group and others are masked out and must all be clear. Windows does not express
    // access by these bits, so it is left out.
    QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
#endif
}

void JournalTest::settingsKey_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("broken");
    QTest::addRow("a key") << "key=" + keyText(newKeyPair().publicKey) << false;
    QTest::addRow("no key") << QString() << false;
    // Twenty characters of a real key's text: well-formed as far as it goes, but too short to be a
    // key. It must count as broken, not as no key.
    QTest::addRow("cut short") << "key=" + keyText(newKeyPair().publicKey).left(20) << true;
    QTest::addRow("not base64") << QStringLiteral("key=это не ключ") << true;
}

// A key that is no key keeps nothing, rather than anything unsealed.
void JournalTest::settingsKey()
{
    QFETCH(QString, line);
    QFETCH(bool, broken);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("geography-test.conf"));
    const QString folder = dir.filePath(QStringLiteral("journal"));
    QVERIFY(QDir().mkpath(folder));
    writeFile(path, QStringLiteral("[journal]\nfolder=%1\n%2\n").arg(folder, line).toUtf8());
    const JournalSettings settings = readJournalSettings(path);
    QCOMPARE(settings.keyBroken, broken);
    // A broken key leaves publicKey empty, just as no key does. Only keyBroken tells them apart,
    // and code that looked at the size alone would write records unsealed.
    QCOMPARE(settings.publicKey.size(), line.isEmpty() || broken ? 0 : kKeyBytes);
    QCOMPARE(settings.problem.contains(QStringLiteral("НЕ СОХРАНЯЮТСЯ")), broken);

    const QString spoolDir = dir.filePath(QStringLiteral("spool"));
    {
        // The block ends the Journal before the files are listed; a delivery still running could
        // move the record from spool to folder between the two listings.
        Journal journal(settings, spoolDir, 50);
        QCOMPARE(journal.keep(sampleRecord()), !broken);
    }
    // By now the record may have been delivered or may still be in the spool, so both places are
    // counted together and hold one file in all.
    const QStringList written = QDir(spoolDir).entryList(QDir::Files) + QDir(folder).entryList(QDir::Files);
    QCOMPARE(written.size(), broken ? 0 : 1);
    for (const QString &name : written) {
        const QString inSpool = QDir(spoolDir).filePath(name);
        const QByteArray bytes = readFile(QFileInfo::exists(inSpool) ? inSpool : QDir(folder).filePath(name));
        // The file is sealed exactly when the settings gave a key. Rows with a broken key do not
        // reach this line, having written no file.
        QCOMPARE(isSealed(bytes), !line.isEmpty());
    }
}

void JournalTest::waitingLine_data()
{
    QTest::addColumn<int>("waiting");
    QTest::addColumn<QString>("line");
    // A count of -1 stands for a spool that could not be read, and gets words of its own instead
    // of a number.
    QTest::addRow("spool unreadable") << -1
                                      << "Журнал: не удается прочитать записи этого компьютера, ждущие отправки в /srv/geo";
    QTest::addRow("none") << 0 << QString();
    QTest::addRow("one") << 1 << "Журнал: 1 запись ждет отправки в /srv/geo";
    QTest::addRow("two") << 2 << "Журнал: 2 записи ждут отправки в /srv/geo";
    QTest::addRow("five") << 5 << "Журнал: 5 записей ждут отправки в /srv/geo";
    // Russian takes the form for many after 11 to 14 although the last digit is 1 to 4, so 11
    // differs from 1 and 21. The verb changes as well: singular after 1 and 21, plural elsewhere.
    QTest::addRow("eleven") << 11 << "Журнал: 11 записей ждут отправки в /srv/geo";
    QTest::addRow("twelve") << 12 << "Журнал: 12 записей ждут отправки в /srv/geo";
    QTest::addRow("twenty_one") << 21 << "Журнал: 21 запись ждет отправки в /srv/geo";
    QTest::addRow("twenty_four") << 24 << "Журнал: 24 записи ждут отправки в /srv/geo";
    // 113 leaves 13 when divided by 100, so the exception for 11 to 14 must look at the last two
    // digits, not at the whole number.
    QTest::addRow("hundred_thirteen") << 113 << "Журнал: 113 записей ждут отправки в /srv/geo";
}

void JournalTest::waitingLine()
{
    QFETCH(int, waiting);
    QFETCH(QString, line);
    // The folder as the teacher's system writes it: \srv\geo on Windows.
    line.replace(QStringLiteral("/srv/geo"), QDir::toNativeSeparators(QStringLiteral("/srv/geo")));
    // The namespace has to be spelled out: inside this class the bare name would find the test
    // slot itself.
    QCOMPARE(journal::waitingLine(waiting, QStringLiteral("/srv/geo")), line);
}

void JournalTest::recordOfAttempts()
{
    logic::AttemptOutcome outcome;
    outcome.variant = 1;
    outcome.partOne = logic::PartOneAnswers{};
    // The outcome counts answers from 0 and the record from 1, so 0 here is position 1 below and
    // the 3 at item 14 is position 4. Items not set have no position.
    outcome.partOne->chosen[0] = 0;
    outcome.partOne->chosen[14] = 3;
    outcome.partOneMarks[14] = true;
    outcome.partOnePoints = 1;
    outcome.partTwo = logic::PartTwoAnswers{};
    // The box still shows its prompt, which is no answer: the record gets an empty text.
    outcome.partTwo->capitals[0] = std::string(logic::kCapitalPrompt);
    outcome.partTwo->capitals[3] = "Осло";
    // Part two becomes one list in the record, the four capitals first, so the first written
    // answer lands at index 4. The marks already count that way, hence partTwoMarks[4] belongs to
    // this answer.
    outcome.partTwo->written[0] = "Эксклав";
    outcome.partTwoMarks[4] = true;
    outcome.partTwoPoints = 2;
    outcome.total = 3;
    outcome.grade = 2;
    const QDateTime started = QDateTime::currentDateTime();
    const JournalRecord record = recordOfAttempt(outcome, {QStringLiteral("Петров Иван"), QStringLiteral("9А")},
                                                 started, started.addSecs(60));
    QCOMPARE(record.name, QStringLiteral("Петров Иван"));
    QCOMPARE(record.className, QStringLiteral("9А"));
    QCOMPARE(record.partOne.size(), kItemsPerPart);
    QCOMPARE(record.partOne[0].position, std::optional<int>(1)); // as the student sees it, 1..4
    QCOMPARE(record.partOne[1].position, std::nullopt);
    QCOMPARE(record.partOne[14].position, std::optional<int>(4));
    QVERIFY(record.partOne[14].right && !record.partOne[0].right);
    QCOMPARE(record.partTwo.size(), kItemsPerPart);
    QCOMPARE(record.partTwo[0].text, QString()); // the box was left at its prompt
    QCOMPARE(record.partTwo[3].text, QStringLiteral("Осло"));
    QCOMPARE(record.partTwo[4].text, QStringLiteral("Эксклав"));
    QVERIFY(record.partTwo[4].right && !record.partTwo[3].right);
    QCOMPARE(record.total, std::optional<int>(3));
    QCOMPARE(record.grade, std::optional<int>(2));
    QVERIFY(!record.id.isEmpty() && !record.computer.isEmpty());
    // A record made from an attempt has to pass the same checks as one read from a file, such as
    // the range of the variant.
    QCOMPARE(readRecord(recordBytes(record)).verdict, ReadRecord::Verdict::Valid);
    QVERIFY(!record.timeLimitMinutes && !record.elapsedMs && !record.timeRanOut && !record.absences);

    outcome.timeRanOut = true;
    // The last argument carries the conditions: the limit in minutes, the time used in
    // milliseconds and the absences. That the time ran out comes from the outcome instead.
    const JournalRecord timed = recordOfAttempt(outcome, {}, started, started.addSecs(60),
                                                {40, 2400000, QList<JournalRecord::Absence>{{started, 5000}}});
    QVERIFY(timed.timeRanOut);
    QCOMPARE(timed.timeLimitMinutes, std::optional<int>(40));
    QCOMPARE(timed.elapsedMs, std::optional<qint64>(2400000));
    QCOMPARE(timed.absences->size(), 1);
    outcome.timeRanOut = false;

    outcome.ending = logic::AttemptOutcome::Ending::Abandoned;
    outcome.partTwo.reset();
    const JournalRecord abandoned = recordOfAttempt(outcome, {}, started, started);
    QCOMPARE(abandoned.ending, JournalRecord::Ending::Abandoned);
    // The outcome still holds part two's points, the total 3 and grade 2 from above. The record
    // must leave them out for an abandoned attempt rather than copy what happens to be there.
    QVERIFY(abandoned.partTwo.isEmpty() && !abandoned.partTwoPoints && !abandoned.total && !abandoned.grade);
    QCOMPARE(abandoned.partOnePoints, std::optional<int>(1));
    // Each call makes a new id, even for the same outcome, so two attempts do not compete for one
    // file name.
    QVERIFY(abandoned.id != record.id);
}

// Runs with a QCoreApplication and no GUI, which is enough for the event loop and the application
// path used above. The moc file is included below because the class with Q_OBJECT is declared in a
// source file.
QTEST_GUILESS_MAIN(JournalTest)
#include "tst_journal.moc"
