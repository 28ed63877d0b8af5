#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace journal {

// Records sealed for the teacher: public-key encryption to the teacher's key
// (libsodium's sealed boxes). A lab PC holds the public key only, so neither
// it nor anyone on it can read a sealed record back; the secret key stays in
// the teacher's profile.
inline constexpr int kKeyBytes = 32;

struct KeyPair {
    QByteArray publicKey; // kKeyBytes
    QByteArray secretKey; // kKeyBytes
};

KeyPair newKeyPair();

// A key as the settings file and the installer write it: base64.
QString keyText(const QByteArray &key);
// Empty unless text is a key.
QByteArray keyFromText(const QString &text);

// A record file's bytes sealed to publicKey: a line that says what the file
// is, then the sealed box.
QByteArray seal(const QByteArray &plain, const QByteArray &publicKey);
bool isSealed(const QByteArray &bytes);
// The plain bytes, or none when key is not the one it was sealed to (or the
// bytes were changed).
std::optional<QByteArray> unseal(const QByteArray &bytes, const KeyPair &key);

// The teacher's key pair, in the teacher's own profile, readable by the
// teacher alone.
QString teacherKeyPath();
std::optional<KeyPair> readKeyPair(const QString &path);
bool writeKeyPair(const KeyPair &key, const QString &path, QString *error = nullptr);

// The key pair readRecord unseals with: read once from teacherKeyPath(),
// unless set here first (none: records stay sealed).
std::optional<KeyPair> readingKey();
void setReadingKey(const std::optional<KeyPair> &key);

} // namespace journal
