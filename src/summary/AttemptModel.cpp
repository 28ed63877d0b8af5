#include "AttemptModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>

using journal::FolderEntry;
using journal::JournalRecord;
using journal::ReadRecord;

namespace {

QString number(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QStringLiteral("—");
}

} // namespace

AttemptModel::AttemptModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void AttemptModel::setRecords(QList<FolderEntry> records)
{
    beginResetModel();
    m_records = std::move(records);
    const QHash<QString, int> attempts = journal::attemptsPerStudent(m_records);
    m_attempts.clear();
    m_attempts.reserve(m_records.size());
    for (const FolderEntry &entry : m_records)
        m_attempts.append(attempts.value(journal::studentKey(entry.record)));
    endResetModel();
}

int AttemptModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

bool AttemptModel::hasLeaving() const
{
    return std::any_of(m_records.begin(), m_records.end(),
                       [](const FolderEntry &entry) { return bool(entry.record.absences); });
}

namespace {

qint64 leavingMs(const JournalRecord &record)
{
    qint64 total = 0;
    for (const JournalRecord::Absence &absence : record.absences.value_or(QList<JournalRecord::Absence>{}))
        total += absence.durationMs;
    return total;
}

// "1:35", whole seconds rounded up: a short absence is never "0:00".
QString duration(qint64 ms)
{
    const qint64 seconds = (ms + 999) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// "2 (1:35)", or empty where leaving was not recorded.
QString leavingText(const JournalRecord &record)
{
    if (!record.absences)
        return QString();
    if (record.absences->isEmpty())
        return QStringLiteral("0");
    return QStringLiteral("%1 (%2)").arg(record.absences->size()).arg(duration(leavingMs(record)));
}

// One line a time: "10:05:12 — 0:25".
QString leavingList(const JournalRecord &record)
{
    QStringList lines;
    for (const JournalRecord::Absence &absence : record.absences.value_or(QList<JournalRecord::Absence>{}))
        lines << absence.left.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" — ") + duration(absence.durationMs);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

int AttemptModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AttemptModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const FolderEntry &entry = m_records[index.row()];
    const JournalRecord &r = entry.record;
    const bool edited = entry.verdict == ReadRecord::Verdict::Edited;
    const int attempts = m_attempts[index.row()];
    const auto optionalSort = [](const std::optional<int> &value) { return value ? *value : -1; };

    if (role == Qt::DisplayRole || role == SortRole) {
        const bool sort = role == SortRole;
        switch (index.column()) {
        case Date:
            return sort ? QVariant(r.started) : QVariant(r.started.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        case Class:
            return sort ? QVariant(r.className.toCaseFolded()) : QVariant(r.className);
        case Name:
            return sort ? QVariant(r.name.toCaseFolded()) : QVariant(r.name);
        case Variant:
            return r.variant;
        case PartOne:
            return sort ? QVariant(optionalSort(r.partOnePoints)) : QVariant(number(r.partOnePoints));
        case PartTwo:
            return sort ? QVariant(optionalSort(r.partTwoPoints)) : QVariant(number(r.partTwoPoints));
        case Total:
            return sort ? QVariant(optionalSort(r.total)) : QVariant(number(r.total));
        case Grade:
            return sort ? QVariant(optionalSort(r.grade)) : QVariant(number(r.grade));
        case Ending:
            if (r.timeRanOut)
                return QStringLiteral("время вышло");
            return r.ending == JournalRecord::Ending::Finished     ? QStringLiteral("завершена")
                 : r.ending == JournalRecord::Ending::Unfinished ? QStringLiteral("не завершена")
                                                                 : QStringLiteral("прервана");
        case Attempts:
            return attempts;
        case Check:
            return edited ? QStringLiteral("изменена вручную") : QString();
        case Leaving:
            return sort ? QVariant(r.absences ? leavingMs(r) : qint64(-1)) : QVariant(leavingText(r));
        default:
            break;
        }
    }
    if (role == Qt::BackgroundRole && edited)
        return QBrush(QColor(255, 210, 210));
    if (role == Qt::BackgroundRole && attempts > 1 && (index.column() == Name || index.column() == Attempts))
        return QBrush(QColor(255, 240, 180));
    if (role == Qt::FontRole && attempts > 1 && index.column() == Attempts) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role == Qt::ToolTipRole && edited)
        return entry.problem;
    if (role == Qt::ToolTipRole && index.column() == Leaving && r.absences && !r.absences->isEmpty())
        return leavingList(r);
    if (role == Qt::TextAlignmentRole && index.column() >= Variant && index.column() <= Grade)
        return int(Qt::AlignCenter);
    return {};
}

QVariant AttemptModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Date: return QStringLiteral("Дата");
    case Class: return QStringLiteral("Класс");
    case Name: return QStringLiteral("Фамилия, имя");
    case Variant: return QStringLiteral("Вариант");
    case PartOne: return QStringLiteral("Часть 1");
    case PartTwo: return QStringLiteral("Часть 2");
    case Total: return QStringLiteral("Всего");
    case Grade: return QStringLiteral("Оценка");
    case Ending: return QStringLiteral("Работа");
    case Attempts: return QStringLiteral("Попыток");
    case Check: return QStringLiteral("Проверка");
    case Leaving: return QStringLiteral("Переключения");
    default: return {};
    }
}

AttemptFilter::AttemptFilter(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(AttemptModel::SortRole);
}

void AttemptFilter::setClassName(const QString &className)
{
    m_className = className;
    invalidateFilter();
}

void AttemptFilter::setVariant(int variant)
{
    m_variant = variant;
    invalidateFilter();
}

void AttemptFilter::setDates(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
    invalidateFilter();
}

bool AttemptFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const JournalRecord &r = static_cast<const AttemptModel *>(sourceModel())->entry(sourceRow).record;
    const QDate date = r.started.date();
    return (m_className.isEmpty() || r.className.simplified().compare(m_className, Qt::CaseInsensitive) == 0)
        && (m_variant == 0 || r.variant == m_variant) && (!m_from.isValid() || date >= m_from)
        && (!m_to.isValid() || date <= m_to);
}
