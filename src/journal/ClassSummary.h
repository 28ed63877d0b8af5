#pragma once

#include "JournalRecord.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace journal {

// A file of the journal folder, read.
struct FolderEntry {
    QString fileName;
    ReadRecord::Verdict verdict = ReadRecord::Verdict::Foreign;
    JournalRecord record; // Valid and Edited only
    QString problem;      // why it is not a plain record
};

struct FolderContents {
    QList<FolderEntry> records; // Valid and Edited, the edited ones flagged by their verdict
    QList<FolderEntry> unread;  // foreign, unreadable, cut short or of a newer format
    QString problem;            // the folder itself cannot be read
};

// Reads every file of the folder on all cores. Hidden files and the
// temporary files of deliveries under way are not looked at; no file stops
// the reading of the others.
// With a cache file, a file whose size and time are those of the last
// reading is taken from the cache, one local file, instead of the folder,
// which on a school share costs a round trip a file; the cache is written
// anew afterwards. Every record is checked again either way.
FolderContents readJournalFolder(const QString &folder, const QString &cacheFile = QString());

// The cache file of a folder for readJournalFolder, in this user's cache.
QString folderCacheFile(const QString &folder);

// The same student across attempts: class and name without regard to case
// and to the spaces between words.
QString studentKey(const JournalRecord &record);

// How many attempts each student has among records, by studentKey.
QHash<QString, int> attemptsPerStudent(const QList<FolderEntry> &records);

inline constexpr int kItemCount = 2 * kItemsPerPart;

// For the attempts of one variant: the share that got each of the 30 items
// right (part one's fifteen questions, then part two's fifteen answers), of
// the attempts that handed in that part; and how many finished with each grade.
struct VariantSummary {
    int attempts = 0;
    std::array<int, kItemCount> handedIn{};
    std::array<int, kItemCount> right{};
    std::array<int, 4> grades{}; // 2, 3, 4, 5

    double share(int item) const { return handedIn[item] ? double(right[item]) / handedIn[item] : 0.0; }
};

// records all of variant v are counted; the others are ignored.
VariantSummary summarizeVariant(const QList<const JournalRecord *> &records, int variant);

// A table as Excel and LibreOffice Calc open it in a Russian locale: UTF-8
// with a byte-order mark, ';' between fields, CRLF between rows, a field
// quoted when it holds ';', '"' or a line break.
QByteArray csvBytes(const QList<QStringList> &rows);

} // namespace journal
