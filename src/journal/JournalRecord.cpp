/*
 * Turns an attempt's record into the bytes of a journal file and back. On the way out the record
 * becomes a JSON object with a checksum over its other fields, then indented text, which is sealed
 * when there is a public key. On the way in readRecord goes backwards: it unseals if needed,
 * parses, checks the format mark and version, fills the record, and compares the checksum last,
 * stopping at the first check that fails with a text for the reader. Both directions share the
 * constant field names, so a change to one side must be matched on the other.
 */
#include "JournalRecord.h"

#include "SealedRecord.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace journal {

namespace {

// Written into every record and compared on reading: JSON without exactly this text is refused as
// not a journal record, so changing it would make existing files unreadable.
const QString kMagic = QStringLiteral("geography-test journal");

namespace key {
// These names are part of the file format and of the checksummed text. Renaming one makes the
// field look missing in older files: a required field then fails fromJson, an optional one
// silently reads as not set.
const QString format = QStringLiteral("format");
const QString formatVersion = QStringLiteral("formatVersion");
const QString program = QStringLiteral("program");
const QString id = QStringLiteral("id");
const QString started = QStringLiteral("started");
const QString ended = QStringLiteral("ended");
const QString computer = QStringLiteral("computer");
const QString name = QStringLiteral("name");
const QString className = QStringLiteral("class");
const QString variant = QStringLiteral("variant");
const QString ending = QStringLiteral("ending");
const QString partOne = QStringLiteral("partOne");
const QString partTwo = QStringLiteral("partTwo");
const QString chosen = QStringLiteral("chosen");
const QString text = QStringLiteral("text");
const QString right = QStringLiteral("right");
const QString partOnePoints = QStringLiteral("partOnePoints");
const QString partTwoPoints = QStringLiteral("partTwoPoints");
const QString total = QStringLiteral("total");
const QString grade = QStringLiteral("grade");
const QString checksum = QStringLiteral("checksum");
const QString timeLimit = QStringLiteral("timeLimitMinutes");
const QString elapsed = QStringLiteral("elapsedMs");
const QString timeRanOut = QStringLiteral("timeRanOut");
const QString absences = QStringLiteral("leftTheTest");
const QString left = QStringLiteral("left");
const QString durationMs = QStringLiteral("durationMs");
} // namespace key

const QString kFinished = QStringLiteral("finished");
const QString kAbandoned = QStringLiteral("abandoned");
const QString kUnfinished = QStringLiteral("unfinished");

// The switch has no default, so that a compiler which warns of unhandled enumerators can point
// here when one is added. Unfinished leaves the switch and takes the last return.
QString endingText(JournalRecord::Ending ending)
{
    switch (ending) {
    case JournalRecord::Ending::Finished:
        return kFinished;
    case JournalRecord::Ending::Abandoned:
        return kAbandoned;
    case JournalRecord::Ending::Unfinished:
        break;
    }
    return kUnfinished;
}

// An absent number is written as null, so the field stays in the file and "none" remains distinct
// from 0.
QJsonValue optionalNumber(const std::optional<int> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The inverse of optionalNumber: null, a missing field and a value of another type all give no
// number. That lets files without the optional fields still be read.
std::optional<int> numberOrNone(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toInt();
    return std::nullopt;
}

// Fixes the time to its own offset from UTC before writing, since Qt writes a plain local time
// without one. 10:15 in a zone three hours ahead ends in "T10:15:00+03:00" and means the same
// moment on a computer set to another zone. Qt::ISODate drops milliseconds, so times read back are
// whole seconds.
QString timeText(const QDateTime &time)
{
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

// The checksum covers the compact JSON of every field but itself; a reader
// works it out again from what it parsed, so reformatting the file by hand
// changes nothing but changing any value does.
QString checksumOf(QJsonObject object)
{
    // The object came by value, so removing the field leaves the caller's untouched. It lets the
    // same function serve a new object that has no checksum yet and a parsed one that has.
    // QJsonObject keeps its keys sorted, so the order of fields in the file does not matter
    // either.
    object.remove(key::checksum);
    const QByteArray canonical = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return QStringLiteral("sha256:")
        + QString::fromLatin1(QCryptographicHash::hash(canonical, QCryptographicHash::Sha256).toHex());
}

QJsonObject toJson(const JournalRecord &record)
{
    QJsonArray partOne;
    for (const JournalRecord::Choice &choice : record.partOne)
        partOne.append(QJsonObject{{key::chosen, optionalNumber(choice.position)}, {key::right, choice.right}});
    QJsonArray partTwo;
    for (const JournalRecord::Text &text : record.partTwo)
        partTwo.append(QJsonObject{{key::text, text.text}, {key::right, text.right}});

    QJsonObject object{
        {key::format, kMagic},
        {key::formatVersion, record.formatVersion},
        {key::program, record.programVersion},
        {key::id, record.id},
        {key::started, timeText(record.started)},
        {key::ended, timeText(record.ended)},
        {key::computer, record.computer},
        {key::name, record.name},
        {key::className, record.className},
        {key::variant, record.variant},
        {key::ending, endingText(record.ending)},
        {key::partOne, partOne},
        {key::partTwo, partTwo},
        {key::partOnePoints, optionalNumber(record.partOnePoints)},
        {key::partTwoPoints, optionalNumber(record.partTwoPoints)},
        {key::total, optionalNumber(record.total)},
        {key::grade, optionalNumber(record.grade)},
    };
    // The exam conditions are written only where the teacher set them, so
    // that a record without them is as it always was.
    if (record.timeLimitMinutes)
        object.insert(key::timeLimit, *record.timeLimitMinutes);
    // JSON numbers are doubles here; milliseconds stay exact up to 2^53, far beyond any attempt.
    if (record.elapsedMs)
        object.insert(key::elapsed, double(*record.elapsedMs));
    // Written only when true; fromJson reads a missing field as false.
    if (record.timeRanOut)
        object.insert(key::timeRanOut, true);
    // An empty list is still written, as []: it says that absences were recorded and there were
    // none, while a missing field says they were not recorded. fromJson keeps the two apart.
    if (record.absences) {
        QJsonArray absences;
        for (const JournalRecord::Absence &absence : *record.absences)
            absences.append(QJsonObject{{key::left, timeText(absence.left)},
                                        {key::durationMs, double(absence.durationMs)}});
        object.insert(key::absences, absences);
    }
    // Must stay the last insertion: a field added after it would not be covered, and readRecord
    // would then report the record as edited.
    object.insert(key::checksum, checksumOf(object));
    return object;
}

// Fills record field by field and judges it only at the end, so on false the record may be partly
// filled and must not be used. Missing fields take Qt's defaults (empty text, 0, false, invalid
// time), which the final test catches for the fields it requires.
bool fromJson(const QJsonObject &object, JournalRecord &record)
{
    record.formatVersion = object.value(key::formatVersion).toInt();
    record.programVersion = object.value(key::program).toString();
    record.id = object.value(key::id).toString();
    record.started = QDateTime::fromString(object.value(key::started).toString(), Qt::ISODate);
    record.ended = QDateTime::fromString(object.value(key::ended).toString(), Qt::ISODate);
    record.computer = object.value(key::computer).toString();
    record.name = object.value(key::name).toString();
    record.className = object.value(key::className).toString();
    record.variant = object.value(key::variant).toInt();
    const QString ending = object.value(key::ending).toString();
    // An unknown text lands on Finished only for the moment: the final test compares the text
    // itself and refuses the record.
    record.ending = ending == kAbandoned     ? JournalRecord::Ending::Abandoned
                  : ending == kUnfinished ? JournalRecord::Ending::Unfinished
                                          : JournalRecord::Ending::Finished;
    record.partOne.clear();
    for (const QJsonValue &value : object.value(key::partOne).toArray()) {
        const QJsonObject item = value.toObject();
        record.partOne.append({numberOrNone(item.value(key::chosen)), item.value(key::right).toBool()});
    }
    record.partTwo.clear();
    for (const QJsonValue &value : object.value(key::partTwo).toArray()) {
        const QJsonObject item = value.toObject();
        record.partTwo.append({item.value(key::text).toString(), item.value(key::right).toBool()});
    }
    record.partOnePoints = numberOrNone(object.value(key::partOnePoints));
    record.partTwoPoints = numberOrNone(object.value(key::partTwoPoints));
    record.total = numberOrNone(object.value(key::total));
    record.grade = numberOrNone(object.value(key::grade));
    record.timeLimitMinutes = numberOrNone(object.value(key::timeLimit));
    const QJsonValue elapsed = object.value(key::elapsed);
    record.elapsedMs = elapsed.isDouble() ? std::optional<qint64>(qint64(elapsed.toDouble())) : std::nullopt;
    record.timeRanOut = object.value(key::timeRanOut).toBool();
    record.absences.reset();
    if (object.value(key::absences).isArray()) {
        record.absences.emplace();
        for (const QJsonValue &value : object.value(key::absences).toArray()) {
            const QJsonObject item = value.toObject();
            record.absences->append({QDateTime::fromString(item.value(key::left).toString(), Qt::ISODate),
                                     qint64(item.value(key::durationMs).toDouble())});
        }
    }

    // A part is either absent altogether or complete; a count in between means a damaged record.
    const auto partLength = [](qsizetype n) { return n == 0 || n == kItemsPerPart; };
    return !record.id.isEmpty() && record.started.isValid() && record.ended.isValid()
        && record.variant >= 1 && record.variant <= 3
        && (ending == kFinished || ending == kAbandoned || ending == kUnfinished)
        && partLength(record.partOne.size()) && partLength(record.partTwo.size());
}

} // namespace

QByteArray recordBytes(const JournalRecord &record)
{
    return QJsonDocument(toJson(record)).toJson(QJsonDocument::Indented);
}

// Sealed and OtherKey count as records although their content could not be read here; edited,
// damaged and newer-format files do not.
bool isRecordFile(const ReadRecord &read)
{
    return read.verdict == ReadRecord::Verdict::Valid || read.verdict == ReadRecord::Verdict::Sealed
        || read.verdict == ReadRecord::Verdict::OtherKey;
}

QByteArray recordFileBytes(const JournalRecord &record, const QByteArray &publicKey)
{
    const QByteArray plain = recordBytes(record);
    return publicKey.isEmpty() ? plain : seal(plain, publicKey);
}

// The order of the checks decides which problem is told. A caller should look at the verdict
// before using the record, which is left unfilled when the reading stops before fromJson.
ReadRecord readRecord(const QByteArray &fileBytes)
{
    ReadRecord read;
    QByteArray bytes = fileBytes;
    if (isSealed(fileBytes)) {
        const std::optional<KeyPair> key = readingKey();
        const std::optional<QByteArray> plain = key ? unseal(fileBytes, *key) : std::nullopt;
        // Tested before plain, which is empty in both cases: no key on this computer and a key
        // that does not fit get different verdicts.
        if (!key) {
            read.verdict = ReadRecord::Verdict::Sealed;
            read.problem = QStringLiteral("зашифрована; ключа учителя на этом компьютере нет");
            return read;
        }
        if (!plain) {
            read.verdict = ReadRecord::Verdict::OtherKey;
            read.problem = QStringLiteral("зашифрована другим ключом");
            return read;
        }
        bytes = *plain;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject object = document.object();
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || object.value(key::format).toString() != kMagic) {
        read.problem = QStringLiteral("не запись журнала");
        return read;
    }
    // Checked before the fields are read, because a newer format may have changed them and would
    // otherwise be reported as damaged.
    const int version = object.value(key::formatVersion).toInt();
    if (version > kFormatVersion) {
        read.verdict = ReadRecord::Verdict::NewerFormat;
        read.problem = QStringLiteral("запись более новой версии программы (формат %1); "
                                      "обновите «Журнал класса»").arg(version);
        return read;
    }
    if (!fromJson(object, read.record)) {
        read.problem = QStringLiteral("запись журнала неполна или повреждена");
        return read;
    }
    // Works on the parsed object, so fields this program does not know are covered too. With
    // variant changed by hand from 1 to 2, fromJson still accepts the record, but the hash differs
    // and the verdict is Edited; changed to 4, it already fails in fromJson.
    if (object.value(key::checksum).toString() != checksumOf(object)) {
        read.verdict = ReadRecord::Verdict::Edited;
        read.problem = QStringLiteral("запись изменена вручную (контрольная сумма не совпадает)");
        return read;
    }
    read.verdict = ReadRecord::Verdict::Valid;
    return read;
}

// The name depends on the id alone, so storing the same attempt again leads to the same file name.
QString recordFileName(const JournalRecord &record)
{
    return record.id + QLatin1String(kRecordSuffix);
}

// A UUID without braces is only hex digits and hyphens, so it can stand in a file name as it is.
QString newRecordId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace journal
