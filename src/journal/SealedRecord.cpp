/*
 * Seals journal records to a public key with libsodium and opens them again with the matching
 * pair. A sealed file is a fixed first line followed by the sealed box, and that line is how
 * sealed bytes are told from plain ones. Keys travel as base64 text, in settings or in a two-line
 * key file with a first line of its own. The pair used for reading is held once per process behind
 * a mutex, filled from the key file on first use or set beforehand.
 */
#include "SealedRecord.h"

#include "DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <sodium.h>

namespace journal {

namespace {

// The first line of a sealed record file.
const QByteArray kSealedMagic = QByteArrayLiteral("geography-test sealed journal record 1\n");
const QByteArray kKeyFileMagic = QByteArrayLiteral("geography-test journal key pair 1\n");

// libsodium must be initialised before its other functions are used, so each function here that
// calls it comes through this first. The static local makes the call happen once, even with
// several threads.
void startSodium()
{
    static const bool started = sodium_init() >= 0;
    Q_ASSERT(started);
    (void)started;
}

QMutex readingKeyLock;
// Tells "not looked for yet" from "looked for, and there is none", which an empty readingKeyValue
// could not do alone.
bool readingKeyKnown = false;
std::optional<KeyPair> readingKeyValue;

} // namespace

KeyPair newKeyPair()
{
    startSodium();
    KeyPair key;
    key.publicKey.resize(crypto_box_PUBLICKEYBYTES);
    key.secretKey.resize(crypto_box_SECRETKEYBYTES);
    crypto_box_keypair(reinterpret_cast<unsigned char *>(key.publicKey.data()),
                       reinterpret_cast<unsigned char *>(key.secretKey.data()));
    return key;
}

QString keyText(const QByteArray &key)
{
    return QString::fromLatin1(key.toBase64());
}

QByteArray keyFromText(const QString &text)
{
    // Whitespace around the text is accepted, but a stray character inside it fails the decoding
    // instead of being skipped. The length is checked next: a 32-byte key is 44 base64 characters,
    // and a shorter valid text is refused.
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kKeyBytes)
        return QByteArray();
    return decoded.decoded;
}

QByteArray seal(const QByteArray &plain, const QByteArray &publicKey)
{
    startSodium();
    Q_ASSERT(publicKey.size() == crypto_box_PUBLICKEYBYTES);
    // The box is crypto_box_SEALBYTES (48) longer than the plain bytes: 100 bytes give a box of
    // 148, after the first line. Each call uses a fresh one-time key, so sealing the same record
    // twice gives different bytes.
    QByteArray sealed(qsizetype(plain.size() + crypto_box_SEALBYTES), Qt::Uninitialized);
    crypto_box_seal(reinterpret_cast<unsigned char *>(sealed.data()),
                    reinterpret_cast<const unsigned char *>(plain.constData()), quint64(plain.size()),
                    reinterpret_cast<const unsigned char *>(publicKey.constData()));
    return kSealedMagic + sealed;
}

bool isSealed(const QByteArray &bytes)
{
    // The length test lets unseal subtract crypto_box_SEALBYTES without going below zero. A true
    // answer says nothing about whether the box will open.
    return bytes.startsWith(kSealedMagic) && bytes.size() >= kSealedMagic.size() + qsizetype(crypto_box_SEALBYTES);
}

std::optional<QByteArray> unseal(const QByteArray &bytes, const KeyPair &key)
{
    // The key sizes are checked here because libsodium reads fixed lengths from bare pointers and
    // would run past a shorter array.
    if (!isSealed(bytes) || key.publicKey.size() != kKeyBytes || key.secretKey.size() != kKeyBytes)
        return std::nullopt;
    startSodium();
    const QByteArray sealed = bytes.mid(kSealedMagic.size());
    QByteArray plain(qsizetype(sealed.size() - crypto_box_SEALBYTES), Qt::Uninitialized);
    if (crypto_box_seal_open(reinterpret_cast<unsigned char *>(plain.data()),
                             reinterpret_cast<const unsigned char *>(sealed.constData()), quint64(sealed.size()),
                             reinterpret_cast<const unsigned char *>(key.publicKey.constData()),
                             reinterpret_cast<const unsigned char *>(key.secretKey.constData()))
        != 0)
        return std::nullopt;
    // A record sealed from no bytes comes back as an empty array, which differs from the nullopt
    // of a failure.
    return plain;
}

QString teacherKeyPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/geography-test/journal-key");
}

std::optional<KeyPair> readKeyPair(const QString &path)
{
    const ReadBack back = readWhole(path, 4096);
    if (back.result != ReadBack::Read || !back.bytes.startsWith(kKeyFileMagic))
        return std::nullopt;
    // Trimming drops the newline that writeKeyPair puts after the second key; otherwise split
    // would give a third, empty line and the count would fail.
    const QList<QByteArray> lines = back.bytes.mid(kKeyFileMagic.size()).trimmed().split('\n');
    if (lines.size() != 2)
        return std::nullopt;
    KeyPair key{keyFromText(QString::fromLatin1(lines[0])), keyFromText(QString::fromLatin1(lines[1]))};
    if (key.publicKey.isEmpty() || key.secretKey.isEmpty())
        return std::nullopt;
    return key;
}

bool writeKeyPair(const KeyPair &key, const QString &path, QString *error)
{
    const QFileInfo file(path);
    if (!QDir().mkpath(file.path())) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(file.path());
        return false;
    }
    // Readable by its owner alone (Place::Spool), and never over an existing key.
    const QByteArray bytes = kKeyFileMagic + key.publicKey.toBase64() + '\n' + key.secretKey.toBase64() + '\n';
    return writeDurably(file.path(), file.fileName(), bytes, error);
}

std::optional<KeyPair> readingKey()
{
    // The lock is held through the file read, so threads asking at the same time cause one read. A
    // missing or unreadable key is remembered too: a file written later is not picked up in this
    // process unless setReadingKey is called.
    const QMutexLocker locker(&readingKeyLock);
    if (!readingKeyKnown) {
        readingKeyValue = readKeyPair(teacherKeyPath());
        readingKeyKnown = true;
    }
    return readingKeyValue;
}

void setReadingKey(const std::optional<KeyPair> &key)
{
    const QMutexLocker locker(&readingKeyLock);
    readingKeyValue = key;
    // Set even when key is none, so that readingKey does not go on to the file.
    readingKeyKnown = true;
}

} // namespace journal
