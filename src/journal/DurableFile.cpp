#include "DurableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace journal {

namespace {

bool syncToDisk(QFile &file)
{
    if (!file.flush())
        return false;
#if defined(Q_OS_WIN)
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

} // namespace

bool flushToDisk(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && syncToDisk(file);
}

bool writeDurably(const QString &dir, const QString &fileName, const QByteArray &bytes, QString *error, Flush flush)
{
    QDir folder(dir);
    const QString temporary = QStringLiteral(".%1.%2-%3%4")
                                  .arg(fileName)
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                                  .arg(QLatin1String(kPartialSuffix));
    QFile file(folder.filePath(temporary));
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        file.close();
        QFile::remove(folder.filePath(temporary));
        return false;
    };
    // Write only: a drop folder lets a student create files but not read them.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size() || !(flush == Flush::Now ? syncToDisk(file) : file.flush()))
        return fail(file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    // QDir::rename, unlike QFile::rename, never falls back to copying into the final name.
    if (!folder.rename(temporary, fileName))
        return fail(QStringLiteral("cannot rename %1 to %2").arg(temporary, fileName));
    return true;
}

} // namespace journal
