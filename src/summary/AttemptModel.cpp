/*
 * Presents the journal's records as a table and narrows it to the attempts the teacher wants to
 * see. The model holds the records and two lists parallel to them, attempts and figures, so one
 * row number serves all three. The figures depend on the teacher's decisions and need recount()
 * after those change. The filter decides on all rows together in refresh(), and filterAcceptsRow()
 * only looks the result up. That result is a snapshot: after setRecords() or recount(), one of the
 * filter's setters has to run for it to match the model again.
 */
#include "AttemptModel.h"

#include "Report.h"

#include "TeacherDecisions.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>

using journal::FolderEntry;
using journal::JournalRecord;

namespace {

// A missing value becomes a dash, so it can't be mistaken for 0 points.
QString number(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QStringLiteral("—");
}

} // namespace

AttemptModel::AttemptModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// The decisions are kept as a pointer and read again by recount() and counted(), so they must stay
// alive until the next setRecords() or the end of the model.
void AttemptModel::setRecords(QList<FolderEntry> records, const journal::TeacherDecisions *decisions)
{
    beginResetModel();
    m_records = std::move(records);
    m_decisions = decisions;
    // Counted over the whole list before the loop, so a row tells how many records its student has
    // in all, even when the filter hides some of them.
    const QHash<QString, int> attempts = journal::attemptsPerStudent(m_records);
    m_attempts.clear();
    m_attempts.reserve(m_records.size());
    m_figures.clear();
    m_figures.reserve(m_records.size());
    for (const FolderEntry &entry : m_records) {
        m_attempts.append(attempts.value(journal::studentKey(entry.record)));
        m_figures.append(journal::figuresOf(entry.record, m_decisions));
    }
    endResetModel();
}

// New decisions change figures and notes but not the number of rows or the attempts, so
// dataChanged is enough and a view keeps its selection. An empty model emits nothing, because it
// has no last row to name.
void AttemptModel::recount()
{
    for (int row = 0; row < m_records.size(); ++row)
        m_figures[row] = journal::figuresOf(m_records[row].record, m_decisions);
    if (!m_records.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_records.size()) - 1, ColumnCount - 1));
}

// A record without flags counts by itself. A flagged one counts only when the teacher has included
// its id, and so not at all when there are no decisions.
bool AttemptModel::counted(int row) const
{
    return m_records[row].flags.isEmpty() || (m_decisions && m_decisions->included(m_records[row].record.id));
}

int AttemptModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

bool AttemptModel::hasLeaving() const
{
    // A record whose list of absences is present but empty still makes this true: it was recorded
    // that the student never left.
    return std::any_of(m_records.begin(), m_records.end(),
                       [](const FolderEntry &entry) { return bool(entry.record.absences); });
}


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
    const journal::Figures &f = m_figures[index.row()];
    const bool flagged = !entry.flags.isEmpty();
    const int attempts = m_attempts[index.row()];
    // -1 puts a missing value below a real 0 when sorting.
    const auto optionalSort = [](const std::optional<int> &value) { return value ? *value : -1; };

    if (role == Qt::DisplayRole || role == SortRole) {
        // The sort role returns raw values where the shown text would order wrongly: as text, "9"
        // comes after "31", and 02.01.2024 comes before 31.12.2023.
        const bool sort = role == SortRole;
        switch (index.column()) {
        case Date:
            return sort ? QVariant(r.started) : QVariant(r.started.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        case Class:
            return sort ? QVariant(journal::classKey(r.className)) : QVariant(r.className);
        case Name:
            return sort ? QVariant(r.name.toCaseFolded()) : QVariant(r.name);
        case Variant:
            return r.variant;
        case PartOne:
            return sort ? QVariant(optionalSort(f.partOne)) : QVariant(number(f.partOne));
        case PartTwo:
            return sort ? QVariant(optionalSort(f.partTwo)) : QVariant(number(f.partTwo));
        case Total:
            return sort ? QVariant(optionalSort(f.total)) : QVariant(number(f.total));
        case Grade:
            return sort ? QVariant(optionalSort(f.grade)) : QVariant(number(f.grade));
        case Ending:
            return report::endingText(r);
        case Attempts:
            return attempts;
        case Check: {
            QStringList notes = entry.flags;
            if (flagged && counted(index.row()))
                notes << QStringLiteral("учтена учителем");
            if (f.recounted)
                notes << QStringLiteral("пересчитано учителем");
            return notes.join(QStringLiteral("; "));
        }
        case Leaving:
            // -1 keeps attempts with no record of absences below those with a recorded time.
            return sort ? QVariant(r.absences ? report::leavingMs(r) : qint64(-1)) : QVariant(report::leavingText(r));
        default:
            break;
        }
    }
    // The first matching background wins, so a flagged row is coloured in all its columns, even
    // where it was also recounted or its student has several attempts.
    if (role == Qt::BackgroundRole && flagged)
        return QBrush(QColor(255, 210, 210));
    // The range relies on PartTwo, Total and Grade standing together in the Column enum.
    if (role == Qt::BackgroundRole && f.recounted && index.column() >= PartTwo && index.column() <= Grade)
        return QBrush(QColor(210, 235, 255));
    if (role == Qt::BackgroundRole && attempts > 1 && (index.column() == Name || index.column() == Attempts))
        return QBrush(QColor(255, 240, 180));
    if (role == Qt::FontRole && attempts > 1 && index.column() == Attempts) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // Comes before the general tooltip for flagged rows, which shows the flags alone and would
    // leave out the notes on the teacher's decisions.
    if (role == Qt::ToolTipRole && index.column() == Check && (flagged || f.recounted))
        return data(index, Qt::DisplayRole).toString().replace(QStringLiteral("; "), QStringLiteral("\n"));
    if (role == Qt::ToolTipRole && index.column() == Leaving && r.absences && !r.absences->isEmpty())
        return report::leavingList(r);
    if (role == Qt::ToolTipRole && flagged)
        return entry.flags.join(QLatin1Char('\n'));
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
    // An empty key means every class. Any other name is reduced by classKey(), as passes() does
    // with the record's class, so both sides are compared in one form.
    m_classKey = className.isEmpty() ? QString() : journal::classKey(className);
    refresh();
}

void AttemptFilter::setVariant(int variant)
{
    m_variant = variant;
    refresh();
}

void AttemptFilter::setDates(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
    refresh();
}

void AttemptFilter::setScope(journal::Scope scope)
{
    m_scope = scope;
    refresh();
}

// Sets everything with a single refresh(), where the separate setters would go through all rows
// once each.
void AttemptFilter::setFilters(const QString &className, int variant, const QDate &from, const QDate &to,
                               journal::Scope scope)
{
    m_classKey = className.isEmpty() ? QString() : journal::classKey(className);
    m_variant = variant;
    m_from = from;
    m_to = to;
    m_scope = scope;
    refresh();
}

// Both date limits are inclusive: the same day as from and to keeps that day's attempts. The cast
// is unchecked, so the source model has to be an AttemptModel.
bool AttemptFilter::passes(int sourceRow) const
{
    const JournalRecord &r = static_cast<const AttemptModel *>(sourceModel())->entry(sourceRow).record;
    const QDate date = r.started.date();
    return (m_classKey.isEmpty() || journal::classKey(r.className) == m_classKey)
        && (m_variant == 0 || r.variant == m_variant) && (!m_from.isValid() || date >= m_from)
        && (!m_to.isValid() || date <= m_to);
}

// Last and best are chosen among the attempts the other filters let through.
void AttemptFilter::refresh()
{
    const auto *model = static_cast<const AttemptModel *>(sourceModel());
    m_kept.clear();
    if (model) {
        QList<int> rows;
        QList<FolderEntry> entries;
        QList<journal::Figures> figures;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (!passes(row))
                continue;
            rows << row;
            entries << model->entry(row);
            figures << model->figures(row);
        }
        m_kept.assign(std::size_t(model->rowCount()), false);
        // The indexes returned count within the rows that passed, and rows turns them back into
        // source rows. If source rows 2 and 5 passed and index 1 is chosen, m_kept[5] is set.
        for (int i : journal::attemptsInScope(entries, figures, m_scope))
            m_kept[std::size_t(rows[i])] = true;
    }
    invalidateFilter();
}

bool AttemptFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // A row beyond the last snapshot is hidden rather than read out of range, and so is every row
    // before the first refresh().
    return std::size_t(sourceRow) < m_kept.size() && m_kept[std::size_t(sourceRow)];
}
