#include "ClassSummary.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

namespace journal {

namespace {

FolderEntry readEntry(const QDir &dir, const QString &name)
{
    FolderEntry entry;
    entry.fileName = name;
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        entry.problem = QStringLiteral("файл не читается: ") + file.errorString();
        return entry;
    }
    ReadRecord read = readRecord(file.readAll());
    entry.verdict = read.verdict;
    entry.record = std::move(read.record);
    entry.problem = read.problem;
    return entry;
}

} // namespace

FolderContents readJournalFolder(const QString &folder)
{
    FolderContents contents;
    const QDir dir(folder);
    if (!dir.exists()) {
        contents.problem = QStringLiteral("папка %1 не найдена").arg(QDir::toNativeSeparators(folder));
        return contents;
    }
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    std::vector<FolderEntry> entries(std::size_t(names.size()));
    const int workers = std::max(1, std::min(QThread::idealThreadCount(), 8));
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            for (qsizetype i = w; i < names.size(); i += workers)
                entries[std::size_t(i)] = readEntry(dir, names[i]);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (FolderEntry &entry : entries) {
        const bool record = entry.verdict == ReadRecord::Verdict::Valid || entry.verdict == ReadRecord::Verdict::Edited;
        (record ? contents.records : contents.unread).append(std::move(entry));
    }
    return contents;
}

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
        for (int i = 0; i < record->partOne.size() && i < kItemsPerPart; ++i) {
            ++summary.handedIn[i];
            summary.right[i] += record->partOne[i].right ? 1 : 0;
        }
        for (int i = 0; i < record->partTwo.size() && i < kItemsPerPart; ++i) {
            ++summary.handedIn[kItemsPerPart + i];
            summary.right[kItemsPerPart + i] += record->partTwo[i].right ? 1 : 0;
        }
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
