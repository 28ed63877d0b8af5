#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace journal {

inline constexpr int kFormatVersion = 1;
inline constexpr int kItemsPerPart = 15;

// One attempt of one student, finished, abandoned, or left unfinished (the
// program ended under it: a frozen PC, a power cut), as the journal keeps it.
struct JournalRecord {
    enum class Ending { Finished, Abandoned, Unfinished };

    struct Choice {
        std::optional<int> position; // 1..4 as shown, none when nothing was chosen
        bool right = false;
    };
    struct Text {
        QString text; // as typed, after the field's length limit
        bool right = false;
    };
    // A time the student left the test's windows for another program.
    struct Absence {
        QDateTime left;      // local time with its UTC offset
        qint64 durationMs = 0;
    };

    int formatVersion = kFormatVersion;
    QString programVersion;
    QString id; // unique; also the record's file name
    QDateTime started; // local time with its UTC offset
    QDateTime ended;
    QString computer;
    QString name;
    QString className;
    int variant = 0; // 1..3
    Ending ending = Ending::Finished;
    QList<Choice> partOne; // kItemsPerPart when part one was handed in (or was on screen when
    QList<Text> partTwo;   // an unfinished attempt ended), else empty
    std::optional<int> partOnePoints;
    std::optional<int> partTwoPoints;
    std::optional<int> total; // finished attempts only
    std::optional<int> grade; // 2..5, finished attempts only

    // The exam conditions of the teacher's settings; absent from the file
    // without them.
    std::optional<int> timeLimitMinutes;
    std::optional<qint64> elapsedMs; // on the attempt's own clock, with a time limit
    bool timeRanOut = false;         // finished by the time limit
    std::optional<QList<Absence>> absences; // where leaving the test is recorded
};

// The record as the bytes of its file: JSON, UTF-8, with a SHA-256 checksum
// over everything else, so that a record changed by hand shows as changed.
QByteArray recordBytes(const JournalRecord &record);

struct ReadRecord {
    enum class Verdict {
        Valid,
        Edited,       // a record of ours whose checksum does not match
        NewerFormat,  // written by a newer program: not read
        Foreign,      // not a record of the journal (garbage, another program's file)
        Sealed,       // sealed for the teacher, and this computer has no key to open it
        OtherKey,     // sealed to another key than the teacher's (or changed since)
    };
    Verdict verdict = Verdict::Foreign;
    JournalRecord record; // complete for Valid and Edited
    QString problem;      // why, in Russian, for anything but Valid
};

// The one reading of a record file's bytes: a sealed one is opened with the
// teacher's key (readingKey() in SealedRecord.h) first.
ReadRecord readRecord(const QByteArray &bytes);

// A file a PC may deliver as a record: one whole record of ours, or sealed
// (which only the teacher can check).
bool isRecordFile(const ReadRecord &read);

// The bytes of a record's file: sealed to publicKey unless it is empty.
QByteArray recordFileBytes(const JournalRecord &record, const QByteArray &publicKey);

// The file name of a record: its id and ".geojournal".
QString recordFileName(const JournalRecord &record);
inline constexpr const char *kRecordSuffix = ".geojournal";
// Far above any record (a few kilobytes): a larger file is not one.
inline constexpr qint64 kLargestRecordBytes = 1 << 20;

// A new record's id: unique across computers and processes.
QString newRecordId();

} // namespace journal
