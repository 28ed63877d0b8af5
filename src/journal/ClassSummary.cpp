/*
 * Turns a folder of record files into checked entries, and entries into counts and CSV bytes.
 * readJournalFolder lists the folder, takes the bytes of unchanged files from a local cache and
 * the others from the folder, then passes them through readRecord. Its threads need no lock: they
 * share vectors sized beforehand, and each index is written by one thread. A cache that cannot be
 * read or written costs time, not results. The functions after it work on records in memory.
 */
#include "ClassSummary.h"

#include "DurableFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

namespace journal {

namespace {

// A file between the listing and the check. Its name, size, time and bytes are also one entry of
// the cache; one with a problem is not cached, so the next reading tries it again.
struct FileText {
    QString name;
    qint64 size = -1;
    qint64 modified = 0; // ms since the epoch
    QByteArray bytes;
    QString problem; // the file could not be read
};

constexpr quint32 kCacheMagic = 0x47454f4a; // "GEOJ"
constexpr quint32 kCacheVersion = 1;

// Returns whatever can be used; an empty result only means that each file is read from the folder.
// The folder is compared as it was written, so "/a/b" and "/a/b/" share a cache file by
// folderCacheFile but not its contents.
QHash<QString, FileText> readCache(const QString &cacheFile, const QString &folder)
{
    QHash<QString, FileText> cached;
    QFile file(cacheFile);
    if (cacheFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return cached;
    QDataStream in(&file);
    quint32 magic = 0, version = 0;
    QString cachedFolder;
    qint64 count = 0;
    in >> magic >> version >> cachedFolder >> count;
    if (magic != kCacheMagic || version != kCacheVersion || cachedFolder != folder || count < 0)
        return cached;
    // The status is looked at again before each insertion: a cache cut short within its third
    // entry still gives the first two.
    for (qint64 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        FileText text;
        in >> text.name >> text.size >> text.modified >> text.bytes;
        if (in.status() == QDataStream::Ok)
            cached.insert(text.name, text);
    }
    return cached;
}

// The order of the fields is the one readCache expects; changing either side calls for another
// kCacheVersion. Failures are ignored, and the earlier cache stays in place until commit().
void writeCache(const QString &cacheFile, const QString &folder, const std::vector<FileText> &texts)
{
    if (cacheFile.isEmpty())
        return;
    QDir().mkpath(QFileInfo(cacheFile).absolutePath());
    QSaveFile file(cacheFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&file);
    // The number goes ahead of the entries, so it is counted first, under the same condition as
    // the loop that writes them.
    qint64 count = 0;
    for (const FileText &text : texts)
        count += text.problem.isEmpty() ? 1 : 0;
    out << kCacheMagic << kCacheVersion << folder << count;
    for (const FileText &text : texts) {
        if (text.problem.isEmpty())
            out << text.name << text.size << text.modified << text.bytes;
    }
    file.commit();
}

// Runs work(i) for 0 <= i < count on up to GEO_READER_THREADS threads.
template<typename Work>
void onAllCores(std::size_t count, Work work)
{
    // At least one worker, even when the number of cores is unknown (-1 or 0). Worker w takes w, w
    // + workers and so on: with 4 workers and 10 items, worker 1 does 1, 5 and 9.
    const std::size_t workers = std::size_t(std::max(1, std::min(QThread::idealThreadCount(), GEO_READER_THREADS)));
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers; ++w) {
        // w is copied because the loop changes it; the rest is captured by reference, which holds
        // since the threads are joined before the return. An exception leaving work would end the
        // program.
        threads.emplace_back([&, w] {
            for (std::size_t i = w; i < count; i += workers)
                work(i);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
}

} // namespace

FolderContents readJournalFolder(const QString &folder, const QString &cacheFile)
{
    FolderContents contents;
    const QDir dir(folder);
    // Returning here leaves the cache as it is, so a share that is away for a while does not empty
    // it.
    if (!dir.exists()) {
        contents.problem = QStringLiteral("папка %1 не найдена").arg(QDir::toNativeSeparators(folder));
        return contents;
    }
    // The listing brings each file's size and time with it, without opening the file. A delivery
    // under way is left alone: on Windows a file held open cannot be renamed, and a name that
    // begins with a dot is not hidden there.
    QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const QFileInfo &file) {
                                   return file.fileName().startsWith(QLatin1Char('.'))
                                       && file.fileName().endsWith(QLatin1String(kPartialSuffix));
                               }),
                files.end());
    // Its size is compared again further down: after a deletion nothing is left to read, but 5
    // cached against 4 listed still gets the cache rewritten.
    const QHash<QString, FileText> cached = readCache(cacheFile, folder);
    std::vector<FileText> texts(std::size_t(files.size()));
    std::vector<std::size_t> toRead;
    for (qsizetype i = 0; i < files.size(); ++i) {
        FileText &text = texts[std::size_t(i)];
        text.name = files[i].fileName();
        text.size = files[i].size();
        text.modified = files[i].lastModified().toMSecsSinceEpoch();
        const auto hit = cached.constFind(text.name);
        if (hit != cached.constEnd() && hit->size == text.size && hit->modified == text.modified)
            text.bytes = hit->bytes;
        else
            toRead.push_back(std::size_t(i));
    }
    // toRead holds indexes into texts, which must not be resized while the threads write into it.
    onAllCores(toRead.size(), [&](std::size_t k) {
        FileText &text = texts[toRead[k]];
        QFile file(dir.filePath(text.name));
        if (file.open(QIODevice::ReadOnly))
            text.bytes = file.readAll();
        else
            text.problem = QStringLiteral("файл не читается: ") + file.errorString();
    });

    // Same indexes as texts, so the order by name survives whichever thread finishes first.
    std::vector<FolderEntry> entries(texts.size());
    onAllCores(texts.size(), [&](std::size_t i) {
        FolderEntry &entry = entries[i];
        entry.fileName = texts[i].name;
        if (!texts[i].problem.isEmpty()) {
            entry.problem = texts[i].problem;
            return;
        }
        ReadRecord read = readRecord(texts[i].bytes);
        entry.verdict = read.verdict;
        entry.record = std::move(read.record);
        entry.problem = read.problem;
    });
    // Written again only when the folder changed since.
    if (!toRead.empty() || qsizetype(cached.size()) != qsizetype(texts.size()))
        writeCache(cacheFile, folder, texts);
    for (FolderEntry &entry : entries) {
        // Decided before the entry is moved from. A file that could not be read keeps the default
        // verdict, Foreign, and goes to unread.
        const bool record = entry.verdict == ReadRecord::Verdict::Valid || entry.verdict == ReadRecord::Verdict::Edited;
        (record ? contents.records : contents.unread).append(std::move(entry));
    }
    return contents;
}

// Sixteen hex digits of the hash name the file. Two folders that met on one name would only
// displace each other's cache, as readCache compares the folder stored inside.
QString folderCacheFile(const QString &folder)
{
    const QByteArray key = QCryptographicHash::hash(QDir::cleanPath(folder).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/geography-test/journal-") + QString::fromLatin1(key) + QStringLiteral(".cache");
}

// simplified() turns line breaks into spaces, so the '\n' between class and name cannot come from
// either of them.
QString studentKey(const JournalRecord &record)
{
    const auto normal = [](const QString &text) { return text.simplified().toCaseFolded(); };
    return normal(record.className) + QLatin1Char('\n') + normal(record.name);
}

QHash<QString, int> attemptsPerStudent(const QList<FolderEntry> &records)
{
    QHash<QString, int> attempts;
    for (const FolderEntry &entry : records)
        ++attempts[studentKey(entry.record)];
    return attempts;
}

VariantSummary summarizeVariant(const QList<const JournalRecord *> &records, int variant)
{
    VariantSummary summary;
    for (const JournalRecord *record : records) {
        if (record->variant != variant)
            continue;
        ++summary.attempts;
        // An empty part adds nothing to handedIn and so does not lower the share; the bound on i
        // keeps a longer list within the arrays.
        for (int i = 0; i < record->partOne.size() && i < kItemsPerPart; ++i) {
            ++summary.handedIn[i];
            summary.right[i] += record->partOne[i].right ? 1 : 0;
        }
        for (int i = 0; i < record->partTwo.size() && i < kItemsPerPart; ++i) {
            // Part two follows part one: with fifteen items a part, its first is at 15 and its
            // last at 29.
            ++summary.handedIn[kItemsPerPart + i];
            summary.right[kItemsPerPart + i] += record->partTwo[i].right ? 1 : 0;
        }
        // Grade 2 is counted at index 0 and grade 5 at index 3. An attempt without such a grade
        // still counts in attempts.
        if (record->ending == JournalRecord::Ending::Finished && record->grade && *record->grade >= 2
            && *record->grade <= 5)
            ++summary.grades[std::size_t(*record->grade - 2)];
    }
    return summary;
}

QByteArray csvBytes(const QList<QStringList> &rows)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QStringList &row : rows) {
        QStringList fields;
        for (QString field : row) {
            if (field.contains(QLatin1Char(';')) || field.contains(QLatin1Char('"'))
                || field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))) {
                // Inner quotes are doubled before the outer ones are added, or those would be
                // doubled too: a"b;c becomes "a""b;c".
                field.replace(QLatin1String("\""), QLatin1String("\"\""));
                field = QLatin1Char('"') + field + QLatin1Char('"');
            }
            fields << field;
        }
        bytes += fields.join(QLatin1Char(';')).toUtf8() + "\r\n";
    }
    return bytes;
}

} // namespace journal
