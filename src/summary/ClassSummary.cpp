/*
 * Turns a folder of journal files into a list of attempts, and works out the figures, keys and
 * tables of a summary from them. readJournalFolder takes unchanged files from a local cache,
 * parses the others on several threads, writes the cache, and only then flags the records and
 * merges copies on the calling thread. figuresOf recounts an attempt from its item marks;
 * attemptsInScope chooses among attempts by those figures and by studentKey, and summarizeVariant
 * tallies the attempts given to it. Only the cache file carries results from one reading to the
 * next.
 */
#include "ClassSummary.h"

#include "AnswerText.h"
#include "DurableFile.h"
#include "Scoring.h"
#include "TeacherDecisions.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

namespace journal {

namespace {

// One listed file with the size and time that decide whether its cached entry still holds. Only
// the name, verdict, problem and record of the entry go to the cache; flags and copies are worked
// out at each reading.
struct FileEntry {
    qint64 size = -1;
    qint64 modified = 0; // ms since the epoch
    FolderEntry entry;
};

constexpr quint32 kCacheMagic = 0x47454f4a; // "GEOJ"
// The stream has no field names or tags, so a change to the order or type of what is written needs
// a new number, or old caches would be read askew. So does a change in what parsing yields: an
// unchanged file is not parsed again.
constexpr quint32 kCacheVersion = 3;

// The parsed record, field by field: what the cache holds.
QDataStream &operator<<(QDataStream &out, const JournalRecord &r)
{
    out << qint32(r.formatVersion) << r.programVersion << r.id << r.started << r.ended << r.computer << r.name
        << r.className << qint32(r.variant) << qint32(r.ending == JournalRecord::Ending::Finished ? 0 : 1);
    out << qint32(r.partOne.size());
    // 0 stands for no choice, and the reader turns it back into an empty optional.
    for (const JournalRecord::Choice &choice : r.partOne)
        out << qint8(choice.position.value_or(0)) << choice.right;
    out << qint32(r.partTwo.size());
    for (const JournalRecord::Text &text : r.partTwo)
        out << text.text << text.right;
    // The flag after each number says whether there was a value; the reader goes by the flag, and
    // -1000 only fills the place.
    for (const std::optional<int> *value : {&r.partOnePoints, &r.partTwoPoints, &r.total, &r.grade, &r.timeLimitMinutes})
        out << qint32(value->value_or(-1000)) << value->has_value();
    // The flag for absences keeps a record without a list apart from one whose list is empty; the
    // count is written in both cases.
    out << qint64(r.elapsedMs.value_or(-1)) << r.elapsedMs.has_value() << r.timeRanOut << r.absences.has_value();
    out << qint32(r.absences ? r.absences->size() : 0);
    for (const JournalRecord::Absence &absence : r.absences.value_or(QList<JournalRecord::Absence>{}))
        out << absence.left << qint64(absence.durationMs);
    return out;
}

QDataStream &operator>>(QDataStream &in, JournalRecord &r)
{
    // Everything is read in the order and widths operator<< wrote it; the two must be changed
    // together. The numbers go through fixed-width locals because the record holds them as int,
    // enum or optional.
    qint32 formatVersion = 0, variant = 0, ending = 0, count = 0;
    in >> formatVersion >> r.programVersion >> r.id >> r.started >> r.ended >> r.computer >> r.name
        >> r.className >> variant >> ending;
    r.formatVersion = formatVersion;
    r.variant = variant;
    r.ending = ending == 0 ? JournalRecord::Ending::Finished : JournalRecord::Ending::Abandoned;
    in >> count;
    r.partOne.clear();
    // The count comes from the file, so it is not relied on alone: the loop takes at most
    // kItemsPerPart + 1 items and ends as soon as the stream runs out.
    for (qint32 i = 0; i < count && i <= kItemsPerPart && in.status() == QDataStream::Ok; ++i) {
        qint8 position = 0;
        bool right = false;
        in >> position >> right;
        r.partOne.append({position ? std::optional<int>(position) : std::nullopt, right});
    }
    in >> count;
    r.partTwo.clear();
    for (qint32 i = 0; i < count && i <= kItemsPerPart && in.status() == QDataStream::Ok; ++i) {
        JournalRecord::Text text;
        in >> text.text >> text.right;
        r.partTwo.append(text);
    }
    // The same five members in the same order as in operator<<.
    for (std::optional<int> *value : {&r.partOnePoints, &r.partTwoPoints, &r.total, &r.grade, &r.timeLimitMinutes}) {
        qint32 number = 0;
        bool has = false;
        in >> number >> has;
        *value = has ? std::optional<int>(number) : std::nullopt;
    }
    qint64 elapsed = 0;
    bool hasElapsed = false, hasAbsences = false;
    in >> elapsed >> hasElapsed >> r.timeRanOut >> hasAbsences >> count;
    r.elapsedMs = hasElapsed ? std::optional<qint64>(elapsed) : std::nullopt;
    r.absences.reset();
    // Without the flag the member stays empty, not an empty list.
    if (hasAbsences) {
        QList<JournalRecord::Absence> absences;
        for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            JournalRecord::Absence absence;
            qint64 duration = 0;
            in >> absence.left >> duration;
            absence.durationMs = duration;
            absences.append(absence);
        }
        r.absences = absences;
    }
    return in;
}

// Gives the cached entries by file name. A cache that is missing, cannot be opened or has another
// format or folder gives an empty hash, which only means that every file is read again.
QHash<QString, FileEntry> readCache(const QString &cacheFile, const QString &folder)
{
    QHash<QString, FileEntry> cached;
    QFile file(cacheFile);
    if (cacheFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return cached;
    QDataStream in(&file);
    quint32 magic = 0, version = 0;
    QString cachedFolder;
    qint64 count = 0;
    in >> magic >> version >> cachedFolder >> count;
    // The folder is compared as it was passed, while folderCacheFile cleans the path first: two
    // spellings of one folder may share a cache file and yet not accept each other's entries.
    if (magic != kCacheMagic || version != kCacheVersion || cachedFolder != folder || count < 0)
        return cached;
    for (qint64 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        FileEntry file;
        qint32 verdict = 0;
        in >> file.entry.fileName >> file.size >> file.modified >> verdict >> file.entry.problem >> file.entry.record;
        file.entry.verdict = ReadRecord::Verdict(verdict);
        // An entry the data broke off in is dropped; the whole ones before it still count.
        if (in.status() == QDataStream::Ok)
            cached.insert(file.entry.fileName, file);
    }
    return cached;
}

// files and readable run in parallel, and only files marked readable are written. Failure is
// silent, as the cache merely saves time.
void writeCache(const QString &cacheFile, const QString &folder, const std::vector<FileEntry> &files,
                const std::vector<bool> &readable)
{
    if (cacheFile.isEmpty())
        return;
    QDir().mkpath(QFileInfo(cacheFile).absolutePath());
    // QSaveFile replaces the old cache only at commit, so a write broken off leaves the previous
    // one in place.
    QSaveFile file(cacheFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&file);
    // The count stands ahead of the entries for the reader's loop, so it must be taken by the same
    // test as the entries written below.
    qint64 count = 0;
    for (std::size_t i = 0; i < files.size(); ++i)
        count += readable[i] ? 1 : 0;
    out << kCacheMagic << kCacheVersion << folder << count;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (readable[i])
            out << files[i].entry.fileName << files[i].size << files[i].modified << qint32(files[i].entry.verdict)
                << files[i].entry.problem << files[i].entry.record;
    }
    file.commit();
}

// Runs work(i) for 0 <= i < count on up to GEO_READER_THREADS threads.
template<typename Work>
void onAllCores(std::size_t count, Work work)
{
    // At least one worker, since the number is also the step of the loops below. Each worker takes
    // every workers-th index: of 10 indexes with 4 workers, worker 1 takes 1, 5 and 9. Calls
    // overlap in no fixed order, and all have ended when the function returns, which the threads'
    // references to count and work depend on.
    const std::size_t workers = std::size_t(std::max(1, std::min(QThread::idealThreadCount(), GEO_READER_THREADS)));
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            for (std::size_t i = w; i < count; i += workers)
                work(i);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
}

bool isRecord(const FolderEntry &entry)
{
    return entry.verdict == ReadRecord::Verdict::Valid || entry.verdict == ReadRecord::Verdict::Edited;
}

// The flags of one attempt that its own file shows.
void flagRecord(FolderEntry &entry)
{
    JournalRecord &r = entry.record;
    // Cleaned after the cache was written, so the cache holds the text as parsed, and a change to
    // cleanedText takes effect without reading the files again.
    r.name = cleanedText(r.name);
    r.className = cleanedText(r.className);
    if (entry.verdict == ReadRecord::Verdict::Edited)
        entry.flags << QStringLiteral("изменена вручную");
    // Worked out without the teacher's decisions: the stored figures are held against the file's
    // own marks. A figure present on one side only also differs, so an abandoned attempt with a
    // stored total is flagged.
    const Figures figures = figuresOf(r);
    if (figures.partOne != r.partOnePoints || figures.partTwo != r.partTwoPoints || figures.total != r.total
        || figures.grade != r.grade)
        entry.flags << QStringLiteral("баллы или оценка не сходятся с ответами");
    // No clock is asked: a lab PC's clock may be wrong, and so may the teacher's.
    if (r.ended < r.started || r.started.secsTo(r.ended) > 24 * 3600)
        entry.flags << QStringLiteral("невозможное время");
}

} // namespace

FolderContents readJournalFolder(const QString &folder, const QString &cacheFile, ReadProgress *progress)
{
    FolderContents contents;
    const QDir dir(folder);
    if (!dir.exists()) {
        contents.problem = QStringLiteral("папка %1 не найдена").arg(QDir::toNativeSeparators(folder));
        return contents;
    }
    // The listing brings each file's size and time with it, without opening the file. A delivery
    // under way (a name ending in .part) is left alone: on Windows a file held open cannot be
    // renamed, and a name that begins with a dot is not hidden there.
    QFileInfoList infos = dir.entryInfoList(QDir::Files, QDir::Name);
    infos.erase(std::remove_if(infos.begin(), infos.end(),
                               [](const QFileInfo &file) { return file.fileName().endsWith(QLatin1String(kPartialSuffix)); }),
                infos.end());
    const QHash<QString, FileEntry> cache = readCache(cacheFile, folder);
    // Sized once and never grown, as the worker threads hold references to its elements.
    std::vector<FileEntry> files(std::size_t(infos.size()));
    std::vector<bool> fromCache(files.size(), false);
    std::vector<std::size_t> toRead;
    for (qsizetype i = 0; i < infos.size(); ++i) {
        FileEntry &file = files[std::size_t(i)];
        file.entry.fileName = infos[i].fileName();
        file.size = infos[i].size();
        file.modified = infos[i].lastModified().toMSecsSinceEpoch();
        const auto hit = cache.constFind(file.entry.fileName);
        // Both size and time must be the same; a difference in either sends the file to be read
        // again.
        if (hit != cache.constEnd() && hit->size == file.size && hit->modified == file.modified) {
            file.entry = hit->entry;
            fromCache[std::size_t(i)] = true;
        } else if (file.size > kLargestRecordFile) {
            // The file joins neither the cached nor the parsed ones, and its verdict stays
            // Foreign, so it ends up among the unread and is judged anew each time. A file of 2 MB
            // is shown as 2048 КБ.
            file.entry.problem = QStringLiteral("файл слишком велик для записи журнала (%1 КБ), не прочитан")
                                     .arg(file.size / 1024);
        } else {
            toRead.push_back(std::size_t(i));
        }
    }
    if (progress) {
        // Counts only the files to be read, not those taken from the cache, and is set before the
        // threads start counting done.
        progress->files = int(toRead.size());
        progress->done = 0;
    }
    // Read and parsed: what the cache may keep.
    std::vector<bool> parsed(files.size(), false);
    onAllCores(toRead.size(), [&](std::size_t k) {
        FileEntry &file = files[toRead[k]];
        QFile reading(dir.filePath(file.entry.fileName));
        // Never more than a record's worth, though the file grew since the listing.
        QByteArray bytes;
        // The one byte more tells a file that is over the limit from one that just reaches it.
        if (reading.open(QIODevice::ReadOnly))
            bytes = reading.read(kLargestRecordFile + 1);
        // Covers both a failed opening and a failed read. Such a file is not marked as parsed, so
        // it stays out of the cache and is tried again next time.
        if (!reading.isOpen() || reading.error() != QFileDevice::NoError) {
            file.entry.problem = QStringLiteral("файл не читается: ") + reading.errorString();
        } else if (bytes.size() > kLargestRecordFile) {
            file.entry.problem = QStringLiteral("файл слишком велик для записи журнала, не прочитан");
        } else {
            // Whatever the verdict, the result is kept for the cache, so a foreign file is not
            // read again either until it changes.
            ReadRecord read = readRecord(bytes);
            file.entry.verdict = read.verdict;
            file.entry.record = std::move(read.record);
            file.entry.problem = read.problem;
            parsed[toRead[k]] = true;
        }
        // Failed files count too, so done reaches files at the end.
        if (progress)
            ++progress->done;
    });
    std::vector<bool> keep(files.size());
    qsizetype kept = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        keep[i] = fromCache[i] || parsed[i];
        // With nothing to read, a different number means that files have gone: 40 entries cached
        // and 39 kept has the cache written again.
        kept += keep[i] ? 1 : 0;
    }
    // Written again only when the folder changed since.
    if (!toRead.empty() || qsizetype(cache.size()) != kept)
        writeCache(cacheFile, folder, files, keep);

    // One attempt per id: copies with the same contents are one attempt; one id with other
    // contents is shown each time, flagged.
    QHash<QString, qsizetype> byId;
    // Holds the contents of the first file with each id only. Later files are compared with that
    // one and not with each other, so two equal files that both differ from the first are listed
    // separately.
    QHash<QString, QByteArray> contentsOf;
    for (FileEntry &file : files) {
        FolderEntry &entry = file.entry;
        if (!isRecord(entry)) {
            contents.unread.append(std::move(entry));
            continue;
        }
        flagRecord(entry);
        // The verdict is part of the comparison, so an edited file does not merge with a valid one
        // of the same contents. The record is compared after flagRecord has cleaned its name and
        // class.
        const QByteArray bytes = recordBytes(entry.record) + QByteArray::number(int(entry.verdict));
        const auto seen = byId.constFind(entry.record.id);
        if (seen == byId.constEnd()) {
            // The size before the append is the index the entry is about to get. Records are only
            // ever appended here, so the index stays right.
            byId.insert(entry.record.id, contents.records.size());
            contentsOf.insert(entry.record.id, bytes);
            contents.records.append(std::move(entry));
            continue;
        }
        // This reference must not be used after the append below, which may move the list's
        // elements.
        FolderEntry &first = contents.records[*seen];
        if (contentsOf.value(entry.record.id) == bytes) {
            ++first.copies;
            continue;
        }
        const QString twice = QStringLiteral("та же попытка в другом файле с другим содержанием");
        if (!first.flags.contains(twice))
            first.flags << twice;
        entry.flags << twice;
        contents.records.append(std::move(entry));
    }
    return contents;
}

QString folderCacheFile(const QString &folder)
{
    // The first 16 of the 64 hex digits of the hash make the file name. The path is cleaned first,
    // so a trailing slash makes no difference, but letter case does.
    const QByteArray key = QCryptographicHash::hash(QDir::cleanPath(folder).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/geography-test/journal-") + QString::fromLatin1(key) + QStringLiteral(".cache");
}

QString cleanedText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        // Tabs and line breaks are controls too, but they stay for simplified() to turn into
        // spaces; dropped here, they would join the words on either side.
        if (category == QChar::Other_Control && !c.isSpace())
            continue;
        if (category == QChar::Other_Format) // zero-width characters, bidirectional marks and overrides
            continue;
        // Bidirectional embeddings, overrides and isolates are Other_Format too; surrogates stay.
        out += c;
    }
    return out.simplified();
}

QString normalText(const QString &typed)
{
    // Held in a variable because the string_view points into it.
    const QByteArray utf8 = typed.toUtf8();
    const content::AnswerText normal = content::normalizedAnswer(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    if (!normal.valid)
        return typed;
    return QString::fromUtf8(normal.bytes.data(), qsizetype(normal.size));
}

QString classKey(const QString &className)
{
    // Folding case at the end also covers a text that normalText gave back unchanged because it
    // has no normal form.
    return normalText(cleanedText(className)).remove(QLatin1Char(' ')).toCaseFolded();
}

QString studentKey(const JournalRecord &record)
{
    // The line break keeps class and name apart: cleanedText has turned any in them into spaces,
    // so two different pairs cannot run together into one key. Spaces inside the name stay, unlike
    // those of the class.
    return classKey(record.className) + QLatin1Char('\n') + normalText(cleanedText(record.name)).toCaseFolded();
}

QHash<QString, int> attemptsPerStudent(const QList<FolderEntry> &records)
{
    QHash<QString, int> attempts;
    for (const FolderEntry &entry : records)
        ++attempts[studentKey(entry.record)];
    return attempts;
}

int itemPoints(int item)
{
    // Items are numbered through both parts: part one from 0, then the capital rows from
    // kItemsPerPart, then the written items.
    if (item < kItemsPerPart)
        return logic::kQuestionPoints;
    return item < kItemsPerPart + int(content::kCapitalRowCount) ? logic::kCapitalPoints : logic::kWrittenItemPoints;
}

Figures figuresOf(const JournalRecord &record, const TeacherDecisions *decisions)
{
    Figures figures;
    // A zeroed mark would mean Wrong, so every item starts as not handed in, and a part that is
    // missing stays that way.
    figures.marks.fill(Figures::NotHandedIn);
    const auto part = [&](int first, int count, const auto &rightOf) -> std::optional<int> {
        // A part counts only with its full number of items; otherwise it has no points at all,
        // which is not the same as 0 points.
        if (count != kItemsPerPart)
            return std::nullopt;
        int points = 0;
        for (int i = 0; i < kItemsPerPart; ++i) {
            const int item = first + i;
            bool right = rightOf(i);
            // Decisions are asked about wrong items only, so they can raise a mark but never lower
            // it, and byTeacher marks just the items they changed.
            if (!right && decisions && decisions->accepts(record, item)) {
                right = true;
                figures.byTeacher[std::size_t(item)] = true;
                figures.recounted = true;
            }
            figures.marks[std::size_t(item)] = right ? Figures::Right : Figures::Wrong;
            points += right ? itemPoints(item) : 0;
        }
        return points;
    };
    figures.partOne = part(0, int(record.partOne.size()), [&](int i) { return record.partOne[i].right; });
    figures.partTwo = part(kItemsPerPart, int(record.partTwo.size()), [&](int i) { return record.partTwo[i].right; });
    // An abandoned attempt keeps the points of its full parts but gets no total and so no grade.
    if (record.ending == JournalRecord::Ending::Finished && figures.partOne && figures.partTwo) {
        figures.total = *figures.partOne + *figures.partTwo;
        figures.grade = logic::GradeFor(*figures.total);
    }
    return figures;
}

QList<int> attemptsInScope(const QList<FolderEntry> &records, const QList<Figures> &figures, Scope scope)
{
    QList<int> kept;
    if (scope == Scope::All) {
        for (int i = 0; i < records.size(); ++i)
            kept << i;
        return kept;
    }
    // Better: for Last the later start; for Best the higher total, a finished attempt before an
    // abandoned one, then the later start.
    const auto better = [&](int a, int b) {
        const JournalRecord &ra = records[a].record, &rb = records[b].record;
        if (scope == Scope::Best) {
            // -1 puts an attempt without a total below even a finished one with 0 points.
            const int ta = figures[a].total.value_or(-1), tb = figures[b].total.value_or(-1);
            if (ta != tb)
                return ta > tb;
        }
        // The id settles equal start times, so the choice does not hang on the order of the files.
        // If the ids are equal as well, the earlier entry stays.
        return ra.started != rb.started ? ra.started > rb.started : ra.id > rb.id;
    };
    QHash<QString, int> chosen;
    for (int i = 0; i < records.size(); ++i) {
        const QString key = studentKey(records[i].record);
        const auto it = chosen.find(key);
        if (it == chosen.end())
            chosen.insert(key, i);
        else if (better(i, *it))
            *it = i;
    }
    // A second pass over the records, not over the hash, gives the indexes in rising order.
    for (int i = 0; i < records.size(); ++i) {
        if (chosen.value(studentKey(records[i].record)) == i)
            kept << i;
    }
    return kept;
}

VariantSummary summarizeVariant(const QList<Counted> &attempts, int variant)
{
    VariantSummary summary;
    QSet<QString> students;
    for (const Counted &attempt : attempts) {
        if (attempt.record->variant != variant)
            continue;
        ++summary.attempts;
        students.insert(studentKey(*attempt.record));
        for (int item = 0; item < kItemCount; ++item) {
            const Figures::Mark mark = attempt.figures.marks[std::size_t(item)];
            // Left out of both counts, so the share is taken of those who handed the part in: with
            // 20 attempts, 18 of them handed in and 9 right, it is 0.5.
            if (mark == Figures::NotHandedIn)
                continue;
            ++summary.handedIn[std::size_t(item)];
            summary.right[std::size_t(item)] += mark == Figures::Right ? 1 : 0;
        }
        // Grades 2 to 5 go to places 0 to 3; an attempt without a grade is in attempts but in none
        // of these.
        if (attempt.figures.grade)
            ++summary.grades[std::size_t(*attempt.figures.grade - 2)];
    }
    summary.students = int(students.size());
    return summary;
}

QByteArray csvBytes(const QList<QStringList> &rows)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QStringList &row : rows) {
        QStringList fields;
        for (QString field : row) {
            static const QString formulaStarts = QStringLiteral("=+-@\t\r");
            // Done before the quoting, so that the apostrophe lands inside the quotes: =1;2
            // becomes "'=1;2". A negative number such as -5 gets one too.
            if (!field.isEmpty() && formulaStarts.contains(field.front()))
                field.prepend(QLatin1Char('\''));
            if (field.contains(QLatin1Char(';')) || field.contains(QLatin1Char('"'))
                || field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))) {
                // Inner quotes are doubled before the outer ones are added, or those would be
                // doubled as well: a"b becomes "a""b".
                field.replace(QLatin1String("\""), QLatin1String("\"\""));
                field = QLatin1Char('"') + field + QLatin1Char('"');
            }
            fields << field;
        }
        // The last row ends with a line break too; without rows only the byte-order mark is
        // returned.
        bytes += fields.join(QLatin1Char(';')).toUtf8() + "\r\n";
    }
    return bytes;
}

} // namespace journal
