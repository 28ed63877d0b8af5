#include "JournalSettings.h"

#include "SealedRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace journal {

namespace {

// The installer writes UTF-16 with its byte-order mark; a teacher's editor
// UTF-8 (with or without one) or, in an old Notepad, the system's code page.
QString iniText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE")) {
        QString text(int(bytes.size() - 2) / 2, Qt::Uninitialized);
        for (int i = 0; i < text.size(); ++i)
            text[i] = QChar(ushort(uchar(bytes[2 + 2 * i]) | uchar(bytes[3 + 2 * i]) << 8));
        return text;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    const QString utf8 = QString::fromUtf8(bytes);
    return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLocal8Bit(bytes) : utf8;
}

// QSettings' own INI format reads backslashes as escapes and commas as list
// separators, which would turn \\server\share\geo into nonsense. The teacher
// (and the installer's WriteINIStr) writes values raw, so they are read raw:
// "[section]" lines, "key=value" lines, ';' or '#' comments, spaces trimmed.
bool readRawIni(QIODevice &device, QSettings::SettingsMap &map)
{
    QString section;
    const QString text = iniText(device.readAll());
    if (text.contains(QChar(0)))
        return false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return false;
            section = line.mid(1, line.size() - 2).trimmed().toLower(); // as Windows reads INI files
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return false;
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        map.insert(section.isEmpty() ? key : section + QLatin1Char('/') + key, value);
    }
    return true;
}

bool writeRawIni(QIODevice &, const QSettings::SettingsMap &)
{
    return false; // the program never writes its settings
}

QSettings::Format rawIniFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(
        QStringLiteral("conf"), readRawIni, writeRawIni, Qt::CaseInsensitive);
    return format;
}

QString inFile(const QString &what, const QString &path)
{
    return QStringLiteral("Журнал класса: %1 в файле настроек %2. Работы сохраняются на этом "
                          "компьютере и будут отправлены, когда настройки исправят.")
        .arg(what, QDir::toNativeSeparators(path));
}

} // namespace

JournalSettings readJournalSettings(const QString &path)
{
    JournalSettings settings;
    const QFileInfo info(path);
    if (!info.exists())
        return settings;

    settings.state = JournalSettings::State::Unreadable;
    QFile probe(path);
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly)) {
        settings.problem = inFile(QStringLiteral("нет доступа на чтение"), path);
        return settings;
    }
    probe.close();

    QSettings file(path, rawIniFormat());
    if (file.status() != QSettings::NoError) {
        settings.problem = inFile(QStringLiteral("ошибка в записи (ожидаются строки вида "
                                                 "[journal] и folder=…)"),
                                  path);
        return settings;
    }
    // The exam conditions alone, without a journal.
    const QStringList sections = file.childGroups();
    if (!sections.contains(QStringLiteral("journal"), Qt::CaseInsensitive)
        && sections.contains(QStringLiteral("test"), Qt::CaseInsensitive))
        return JournalSettings{};
    // Read before anything else can go wrong: a record is never written unsealed while a key is set.
    const QString key = file.value(QStringLiteral("journal/key")).toString().trimmed();
    if (!key.isEmpty()) {
        settings.publicKey = keyFromText(key);
        if (settings.publicKey.isEmpty()) {
            settings.keyBroken = true;
            settings.problem = QStringLiteral("Журнал класса: строка key= в файле настроек %1 не ключ журнала; "
                                              "работы НЕ СОХРАНЯЮТСЯ, пока ее не исправят.")
                                   .arg(QDir::toNativeSeparators(path));
            return settings;
        }
    }
    const QString folder = file.value(QStringLiteral("journal/folder")).toString().trimmed();
    if (folder.isEmpty()) {
        settings.problem = inFile(QStringLiteral("нет строки folder= в разделе [journal]"), path);
        return settings;
    }
    settings.state = JournalSettings::State::On;
    settings.folder = folder;

    const QVariant variant = file.value(QStringLiteral("journal/variant"));
    if (variant.isValid() && !variant.toString().trimmed().isEmpty()) {
        bool number = false;
        const int v = variant.toString().trimmed().toInt(&number);
        if (number && v >= 1 && v <= 3)
            settings.variant = v;
        else
            settings.problem = QStringLiteral("Журнал класса: в файле настроек %1 строка variant= "
                                              "должна быть 1, 2 или 3; вариант не закреплен.")
                                   .arg(QDir::toNativeSeparators(path));
    }
    return settings;
}

TestSettings readTestSettings(const QString &path, bool journalOn)
{
    TestSettings settings;
    if (!QFileInfo(path).isFile())
        return settings;
    QSettings file(path, rawIniFormat());
    if (file.status() != QSettings::NoError)
        return settings; // told by the journal's settings, or a file with nothing to use
    QStringList problems;
    const QString minutes = file.value(QStringLiteral("test/minutes")).toString().trimmed();
    if (!minutes.isEmpty()) {
        bool number = false;
        const int value = minutes.toInt(&number);
        if (number && value >= 1 && value <= kMaxMinutes)
            settings.minutes = value;
        else
            problems << QStringLiteral("Время работы: в файле настроек %1 строка minutes= должна быть целым "
                                       "числом минут от 1 до %2; время работы не ограничено.")
                            .arg(QDir::toNativeSeparators(path))
                            .arg(kMaxMinutes);
    }
    const QString leaving = file.value(QStringLiteral("test/leaving")).toString().trimmed();
    if (!leaving.isEmpty()) {
        if (leaving != QLatin1String("0") && leaving != QLatin1String("1"))
            problems << QStringLiteral("Переключения: в файле настроек %1 строка leaving= должна быть 1 или 0; "
                                       "переключения на другие программы не записываются.")
                            .arg(QDir::toNativeSeparators(path));
        else if (leaving == QLatin1String("1") && !journalOn)
            problems << QStringLiteral("Переключения: строка leaving=1 в файле настроек %1 действует только с "
                                       "журналом класса (раздел [journal]); переключения не записываются.")
                            .arg(QDir::toNativeSeparators(path));
        else
            settings.recordLeaving = leaving == QLatin1String("1");
    }
    settings.problem = problems.join(QLatin1Char('\n'));
    return settings;
}

} // namespace journal
