/*
 * Drives the admin log and reads back the text file it leaves. Events go in through reportToAdmin,
 * or from a JournalCourier whose target folder does not exist, and logLines turns the file into a
 * list the tests can count and split. QtTest calls init before each test and each data row, so the
 * log path is set and the old files are gone before anything is reported. The temporary folder is
 * shared by the whole run, which is why that clearing matters: the tests compare exact line
 * counts.
 */
#include "AdminLog.h"
#include "JournalCourier.h"
#include "JournalRecord.h"
#include "JournalSpool.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace journal;

namespace {

// A log that cannot be opened gives an empty list, so a missing file shows up as a wrong count.
// Skipping empty parts drops the piece after the last line break, so the size is the number of
// events.
QStringList logLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Lines end in CR LF on Windows (Notepad's own), in LF elsewhere.
    return QString::fromUtf8(file.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class AdminLogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void oneLineAnEvent_data();
    void oneLineAnEvent();
    void boundedInSize();
    void deliveryFailureOnceWithoutAnswers();

private:
    QTemporaryDir m_dir;
    QString m_log;
};

void AdminLogTest::init()
{
    // Nothing here makes the "log" subfolder, so the tests pass only if the code under test
    // creates it.
    m_log = QDir(m_dir.path()).filePath(QStringLiteral("log/admin.log"));
    // Both the log and its ".1" predecessor go. A leftover ".1" would also let boundedInSize find
    // a predecessor that its own lines never produced.
    QFile::remove(m_log);
    QFile::remove(m_log + QStringLiteral(".1"));
    setAdminLogPath(m_log);
}

void AdminLogTest::cleanup()
{
    // QtTest runs this after a failed test too, so the path set in init never outlasts its test.
    setAdminLogPath(QString());
}

void AdminLogTest::oneLineAnEvent_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("logged");
    QTest::addRow("delivery") << int(AdminEvent::DeliveryFailed) << QStringLiteral("J:\\журнал: нет доступа")
                              << "delivery failed" << QStringLiteral("J:\\журнал: нет доступа");
    QTest::addRow("settings") << int(AdminEvent::Settings) << QStringLiteral("variant=5")
                              << "settings" << QStringLiteral("variant=5");
    // Each control character becomes one space, so CR LF leaves two: "display\r\nat" is logged as
    // "display  at". A tab left in the text would split the line into a fifth field.
    QTest::addRow("line breaks become spaces") << int(AdminEvent::StartUp) << QStringLiteral("no display\r\nat all\t!")
                                               << "start-up" << QStringLiteral("no display  at all !");
}

// time with its offset, computer, kind, text: four fields a line, whatever the text holds.
void AdminLogTest::oneLineAnEvent()
{
    QFETCH(int, event);
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(QString, logged);
    reportToAdmin(AdminEvent(event), text);
    // A second event shows that the first one ended its line and took up only one.
    reportToAdmin(AdminEvent::Settings, QStringLiteral("second"));
    const QStringList lines = logLines(m_log);
    QCOMPARE(lines.size(), 2);
    const QStringList fields = lines.first().split(QLatin1Char('\t'));
    QCOMPARE(fields.size(), 4);
    const QDateTime time = QDateTime::fromString(fields[0], Qt::ISODate);
    QVERIFY2(time.isValid() && qAbs(time.secsTo(QDateTime::currentDateTime())) < 600, qPrintable(fields[0]));
    // Qt also parses an ISO time that has no offset, taking it as local, so the offset needs this
    // check of its own.
    QVERIFY2(QRegularExpression(QStringLiteral("(Z|[+-]\\d\\d:\\d\\d)$")).match(fields[0]).hasMatch(),
             qPrintable(fields[0]));
    QCOMPARE(fields[1], QSysInfo::machineHostName());
    QCOMPARE(fields[2], kind);
    QCOMPARE(fields[3], logged);
}

// Past the bound the log starts again beside its one predecessor: the two stay under twice it.
void AdminLogTest::boundedInSize()
{
    const QString text(200, QLatin1Char('x'));
    // Each text is over 200 bytes long, so the loop writes about three times the bound or more and
    // the log has to start again at least once.
    const int lines = int(3 * kMaxAdminLogBytes / 200);
    for (int i = 0; i < lines; ++i)
        reportToAdmin(AdminEvent::DeliveryFailed, text + QString::number(i));
    const qint64 total = QFileInfo(m_log).size() + QFileInfo(m_log + QStringLiteral(".1")).size();
    QVERIFY2(total <= 2 * kMaxAdminLogBytes + 400, qPrintable(QString::number(total)));
    QVERIFY(QFileInfo::exists(m_log + QStringLiteral(".1")));
    // The newest event must be in the current file, even if writing it was what made the log start
    // again.
    QVERIFY(logLines(m_log).last().endsWith(text + QString::number(lines - 1)));
}

// The courier tells the admin why a delivery failed, once until the reason changes, and nothing
// of what the student wrote.
void AdminLogTest::deliveryFailureOnceWithoutAnswers()
{
    const QString spoolDir = QDir(m_dir.path()).filePath(QStringLiteral("spool"));
    JournalSpool spool(spoolDir);
    JournalRecord record;
    record.programVersion = QStringLiteral("1.0.0");
    record.id = newRecordId();
    record.started = QDateTime::currentDateTime();
    record.ended = record.started;
    record.computer = QStringLiteral("LAB-07");
    record.name = QStringLiteral("Иванова Анна");
    record.className = QStringLiteral("10Б");
    record.variant = 2;
    for (int i = 0; i < kItemsPerPart; ++i) {
        record.partOne.append({std::optional<int>(1), true});
        // Name and answers are words that are easy to search for, so the check below would notice
        // if any of them reached the log.
        record.partTwo.append({QStringLiteral("Канберра%1").arg(i), true});
    }
    QVERIFY(spool.store(record));
    // The folder is deliberately not created, so both deliveries below fail for the same reason
    // and only the first may write a line.
    const QString away = QDir(m_dir.path()).filePath(QStringLiteral("share-away"));
    JournalCourier courier(spoolDir, away, 60000);
    courier.deliver();
    courier.deliver();
    QStringList lines = logLines(m_log);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(QStringLiteral("\tdelivery failed\t")), qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(QDir::toNativeSeparators(away)), qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(QStringLiteral("1 waiting")), qPrintable(lines[0]));
    for (const QString &secret : {QStringLiteral("Канберра"), QStringLiteral("Иванова")})
        QVERIFY2(!lines[0].contains(secret), qPrintable(lines[0]));

    // Once the folder is back the record goes; a later failure is told again.
    QVERIFY(QDir().mkpath(away));
    courier.deliver();
    // The path and the reason are the same as in the first failure. The second line is written
    // only because a delivery succeeded in between.
    QVERIFY(QDir(away).removeRecursively());
    QVERIFY(spool.store(record));
    courier.deliver();
    lines = logLines(m_log);
    QCOMPARE(lines.size(), 2);
}

QTEST_GUILESS_MAIN(AdminLogTest)
#include "tst_adminlog.moc"
