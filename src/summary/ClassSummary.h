#pragma once

#include "JournalRecord.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <optional>

namespace journal {

class TeacherDecisions;

// A file far larger than any record (a record is a few kilobytes) is listed
// unread: it is never read whole, never parsed and never cached.
inline constexpr qint64 kLargestRecordFile = 1024 * 1024;

// A file of the journal folder, read.
struct FolderEntry {
    QString fileName;
    ReadRecord::Verdict verdict = ReadRecord::Verdict::Foreign;
    JournalRecord record; // Valid and Edited only; name and class cleaned (cleanedText)
    QString problem;      // why it is not a plain record
    // What does not add up (each in Russian): an edited file, stored figures
    // that are not those of its item marks, its id seen with other contents,
    // impossible times. A flagged attempt is shown but left out of the
    // charts and figures until the teacher includes it.
    QStringList flags;
    int copies = 1; // files of the folder that hold this very attempt
};

struct FolderContents {
    QList<FolderEntry> records; // one an attempt; copies of one attempt are one entry
    QList<FolderEntry> unread;  // foreign, unreadable, cut short, too large or of a newer format
    QString problem;            // the folder itself cannot be read
};

// How far a reading has come, for a window that shows it: set before the
// files are read, then counted up as each is.
struct ReadProgress {
    std::atomic<int> files{0};
    std::atomic<int> done{0};
};

// Reads every file of the folder on all cores. Hidden files and the
// temporary files of deliveries under way are not looked at; no file stops
// the reading of the others.
// With a cache file, a file whose size and time are those of the last
// reading is taken from the cache, one local file in the teacher's profile,
// instead of the folder, which on a school share costs a round trip a file.
// The cache holds what was parsed from each record, never a file's bytes.
FolderContents readJournalFolder(const QString &folder, const QString &cacheFile = QString(),
                                 ReadProgress *progress = nullptr);

// The cache file of a folder for readJournalFolder, in this user's cache.
QString folderCacheFile(const QString &folder);

// A name or class as the summary shows it: without control, format or
// bidirectional characters (a zero-width space, a right-to-left override),
// white space at the ends gone and every inner run of it one space.
QString cleanedText(const QString &text);

// The one form in which two classes are the same class: the marking's own
// normalizer (case, ё, Latin look-alike letters), then without any space:
// «10 А», «10а» and «10A» (Latin) are one class. The class filter, the class
// list, the table's sort and studentKey all use it.
QString classKey(const QString &className);

// The same student across attempts: classKey and the name in the marking's form.
QString studentKey(const JournalRecord &record);

// How many attempts each student has among records, by studentKey.
QHash<QString, int> attemptsPerStudent(const QList<FolderEntry> &records);

inline constexpr int kItemCount = 2 * kItemsPerPart;

// The points an item earns when right: a part-one question, a capital row,
// a written item.
int itemPoints(int item);

// An attempt's figures worked out again from its item marks and the items'
// points, with the teacher's decisions applied.
struct Figures {
    enum Mark : signed char { NotHandedIn = -1, Wrong = 0, Right = 1 };
    std::array<Mark, kItemCount> marks{};
    std::array<bool, kItemCount> byTeacher{}; // right by the teacher's decision, wrong in the record
    std::optional<int> partOne;
    std::optional<int> partTwo;
    std::optional<int> total; // finished attempts only
    std::optional<int> grade;
    bool recounted = false; // some decision of the teacher changed a mark
};

Figures figuresOf(const JournalRecord &record, const TeacherDecisions *decisions = nullptr);

// The text of a typed answer in the marking's one form (content/AnswerText.h);
// a text that has none (not UTF-8, too long) is itself.
QString normalText(const QString &typed);

// An attempt as the summary counts it.
struct Counted {
    const JournalRecord *record = nullptr;
    Figures figures;
};

// Which attempts the summary counts.
enum class Scope {
    All,  // every attempt
    Last, // each student's latest
    Best, // each student's best by total (a finished attempt before an abandoned one), the latest of equals
};

// The indexes into figures of the attempts scope keeps, one per student for
// Last and Best; records and figures in the same order.
QList<int> attemptsInScope(const QList<FolderEntry> &records, const QList<Figures> &figures, Scope scope);

// For the attempts of one variant: the share that got each of the 30 items
// right (part one's fifteen questions, then part two's fifteen answers), of
// the attempts that handed in that part; and how many finished with each grade.
struct VariantSummary {
    int attempts = 0;
    int students = 0; // different students among the attempts
    std::array<int, kItemCount> handedIn{};
    std::array<int, kItemCount> right{};
    std::array<int, 4> grades{}; // 2, 3, 4, 5

    double share(int item) const { return handedIn[item] ? double(right[item]) / handedIn[item] : 0.0; }
};

// attempts of variant v are counted; the others are ignored.
VariantSummary summarizeVariant(const QList<Counted> &attempts, int variant);

// A table as Excel and LibreOffice Calc open it in a Russian locale: UTF-8
// with a byte-order mark, ';' between fields, CRLF between rows, a field
// quoted when it holds ';', '"' or a line break. A field that a spreadsheet
// would take for a formula (it begins with '=', '+', '-', '@', a tab or a
// carriage return) gets a leading apostrophe, so that no cell is a formula.
QByteArray csvBytes(const QList<QStringList> &rows);

} // namespace journal
