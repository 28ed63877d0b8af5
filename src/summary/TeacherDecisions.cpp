/*
 * Keeps the teacher's rulings in memory, matches them to answers the marking refused, and carries
 * them to and from a JSON file beside the journal folder. An answer is looked up by variant, item
 * and normalised text, so one ruling can cover many attempts. Changes stay in memory until save is
 * called, and load replaces whatever was held before.
 */
#include "TeacherDecisions.h"

#include "ClassSummary.h"
#include "JournalRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace journal {

namespace {

// Written by save and required by load: with a changed string, files already saved would be
// refused.
const QString kFormat = QStringLiteral("geography-test teacher decisions");

} // namespace

// The pointer leads into m_acceptances, so it must not be kept across accept, undo or load.
const TeacherDecisions::Acceptance *TeacherDecisions::acceptanceFor(const JournalRecord &record, int item) const
{
    // Items count through both parts, partTwo from 0: with 15 items a part, item 17 is partTwo[2],
    // and item 3 gives -12 and is turned away below.
    const int part = item - kItemsPerPart;
    if (part < 0 || part >= record.partTwo.size() || record.partTwo[part].right)
        return nullptr;
    const QString normal = normalText(record.partTwo[part].text);
    if (normal.isEmpty())
        return nullptr;
    // The decision for this attempt first: undoing it leaves one for all standing.
    const Acceptance *forAll = nullptr;
    for (const Acceptance &acceptance : m_acceptances) {
        if (acceptance.variant != record.variant || acceptance.item != item || acceptance.normal != normal)
            continue;
        if (acceptance.attempt == record.id)
            return &acceptance;
        // Only remembered, since a decision for this very attempt may still follow in the list.
        if (acceptance.attempt.isEmpty())
            forAll = &acceptance;
    }
    return forAll;
}

bool TeacherDecisions::accepts(const JournalRecord &record, int item) const
{
    return acceptanceFor(record, item) != nullptr;
}

void TeacherDecisions::accept(const Acceptance &acceptance)
{
    // Keeps the list free of duplicates, also when a file read by load repeats an entry.
    if (!m_acceptances.contains(acceptance))
        m_acceptances.append(acceptance);
}

void TeacherDecisions::undo(const Acceptance &acceptance)
{
    m_acceptances.removeAll(acceptance);
}

void TeacherDecisions::setIncluded(const QString &attempt, bool included)
{
    if (included)
        m_included.insert(attempt);
    else
        m_included.remove(attempt);
}

bool TeacherDecisions::load(const QString &path, QString *problem)
{
    // Cleared before anything can fail, so a failed load leaves no decisions from an earlier
    // folder.
    m_acceptances.clear();
    m_included.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    const auto fail = [&](const QString &why) {
        if (problem)
            *problem = why;
        return false;
    };
    if (file.size() > kLargestRecordFile * 16 || !file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("файл решений учителя %1 не читается").arg(QDir::toNativeSeparators(path)));
    // Broken JSON gives an empty object, which the format check then refuses.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    if (object.value(QStringLiteral("format")).toString() != kFormat)
        return fail(QStringLiteral("файл %1 — не файл решений учителя").arg(QDir::toNativeSeparators(path)));
    for (const QJsonValue &value : object.value(QStringLiteral("accepted")).toArray()) {
        const QJsonObject a = value.toObject();
        Acceptance acceptance{a.value(QStringLiteral("variant")).toInt(), a.value(QStringLiteral("item")).toInt(),
                              a.value(QStringLiteral("text")).toString(), a.value(QStringLiteral("attempt")).toString()};
        // A missing or non-numeric variant reads as 0 and fails here; such an entry is skipped and
        // the others are still loaded.
        if (acceptance.variant >= 1 && acceptance.variant <= 3 && acceptance.item >= kItemsPerPart
            && acceptance.item < kItemCount && !acceptance.normal.isEmpty())
            accept(acceptance);
    }
    for (const QJsonValue &value : object.value(QStringLiteral("included")).toArray()) {
        if (!value.toString().isEmpty())
            m_included.insert(value.toString());
    }
    return true;
}

bool TeacherDecisions::save(const QString &path, QString *problem) const
{
    QJsonArray accepted;
    for (const Acceptance &a : m_acceptances)
        accepted.append(QJsonObject{{QStringLiteral("variant"), a.variant},
                                    {QStringLiteral("item"), a.item},
                                    {QStringLiteral("text"), a.normal},
                                    {QStringLiteral("attempt"), a.attempt}});
    // A QSet has no fixed order; sorted, the same decisions give the same file.
    QStringList ids(m_included.begin(), m_included.end());
    ids.sort();
    const QJsonObject object{{QStringLiteral("format"), kFormat},
                             {QStringLiteral("accepted"), accepted},
                             {QStringLiteral("included"), QJsonArray::fromStringList(ids)}};
    // QSaveFile replaces the old file only on commit, which also fails after a failed write, so
    // the earlier decisions survive an error.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
        if (file.commit())
            return true;
    }
    if (problem)
        *problem = QStringLiteral("не удалось записать файл решений учителя %1: %2")
                       .arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

QString decisionsFile(const QString &folder)
{
    // The path must not end in a slash, or fileName would be empty.
    const QFileInfo info(QDir::cleanPath(QDir(folder).absolutePath()));
    return info.absolutePath() + QLatin1Char('/') + info.fileName() + QStringLiteral(" - решения учителя.json");
}

} // namespace journal
