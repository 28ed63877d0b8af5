#pragma once

#include <QByteArray>
#include <QString>

namespace journal {

// Writes bytes as dir/fileName so that no reader ever sees part of them: under
// a temporary name of its own in dir, flushed to the disk, then renamed. An
// existing dir/fileName is never replaced. On failure nothing is left behind
// and error says why.
bool writeDurably(const QString &dir, const QString &fileName, const QByteArray &bytes, QString *error);

// The temporary names writeDurably uses end so; readers of a folder skip them.
inline constexpr const char *kPartialSuffix = ".part";

} // namespace journal
