#pragma once

#include <QByteArray>
#include <QString>

namespace journal {

// Writes bytes as dir/fileName so that no reader ever sees part of them: under
// a temporary name of its own in dir, flushed to the disk, then renamed. An
// existing dir/fileName is never replaced. On failure nothing is left behind
// and error says why.
// With Flush::Later the bytes are left to the system's cache (a crash of the
// program cannot lose them; a power cut within seconds can) and flushToDisk
// makes them durable afterwards, off the window thread.
enum class Flush { Now, Later };
bool writeDurably(const QString &dir, const QString &fileName, const QByteArray &bytes, QString *error,
                  Flush flush = Flush::Now);

// Flushes a file written with Flush::Later to the disk.
bool flushToDisk(const QString &path);

// The temporary names writeDurably uses end so; readers of a folder skip them.
inline constexpr const char *kPartialSuffix = ".part";

} // namespace journal
