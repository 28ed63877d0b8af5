#pragma once

// Journal folders written by the tests: records of made-up students with a
// known pattern of right answers, and the files that are not records.

#include "DurableFile.h"
#include "JournalRecord.h"

#include <QDir>
#include <QtTest>

namespace fixture {

// Item i (0..29) of student n is right exactly when rightItem(n, i).
inline bool rightItem(int n, int item)
{
    return (item * 7 + n) % 5 < 3;
}

inline journal::JournalRecord student(int n, const QString &name, const QString &className, int variant,
                                      const QDateTime &started, bool finished = true)
{
    journal::JournalRecord record;
    record.programVersion = QStringLiteral("1.0.0");
    record.id = journal::newRecordId();
    record.started = started;
    record.ended = started.addSecs(40 * 60);
    record.computer = QStringLiteral("LAB-%1").arg(n, 2, 10, QLatin1Char('0'));
    record.name = name;
    record.className = className;
    record.variant = variant;
    record.ending = finished ? journal::JournalRecord::Ending::Finished : journal::JournalRecord::Ending::Abandoned;
    int one = 0, two = 0;
    for (int i = 0; i < journal::kItemsPerPart; ++i) {
        record.partOne.append({i % 4 + 1, rightItem(n, i)});
        one += rightItem(n, i) ? 1 : 0;
    }
    record.partOnePoints = one;
    if (finished) {
        for (int i = 0; i < journal::kItemsPerPart; ++i) {
            const bool right = rightItem(n, journal::kItemsPerPart + i);
            record.partTwo.append({QStringLiteral("ответ; \"%1\"").arg(i), right});
            two += right ? (i < 4 ? 1 : 2) : 0;
        }
        record.partTwoPoints = two;
        record.total = one + two;
        record.grade = one + two >= 39 ? 5 : one + two >= 34 ? 4 : one + two >= 29 ? 3 : 2;
    }
    return record;
}

inline void put(const QString &folder, const journal::JournalRecord &record)
{
    QVERIFY(journal::writeDurably(folder, journal::recordFileName(record), journal::recordBytes(record), nullptr));
}

inline void putBytes(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(QDir(folder).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A school's year of records in one folder: count students of 400 names in
// eleven classes, all three variants, over the thirty days from firstDay.
inline void putManyStudents(const QString &folder, int count, const QDateTime &firstDay)
{
    for (int n = 0; n < count; ++n) {
        const journal::JournalRecord record = student(n, QStringLiteral("Ученик %1").arg(n % 400),
                                                      QStringLiteral("%1А").arg(n % 11 + 1), n % 3 + 1,
                                                      firstDay.addDays(n % 30));
        putBytes(folder, journal::recordFileName(record), journal::recordBytes(record));
    }
}

} // namespace fixture
