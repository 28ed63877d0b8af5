// «Ключ журнала» in the summary: the key pair made once in the teacher's
// profile, the lines for the lab PCs, the backup copy.
#include "JournalKeyDialog.h"
#include "SealedRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Drives one key dialog through its whole life in a throwaway folder: no key yet, key made by a
// click, key reopened, key backed up. The steps build on each other, so their order matters: the
// pair read back from disk after the click is the reference for the text fields, the second dialog
// and the backup.
class TestJournalKey : public QObject {
    Q_OBJECT

private slots:
    void keyMadeOnceAndShown();
};

void TestJournalKey::keyMadeOnceAndShown()
{
    QTemporaryDir profile;
    const QString keyPath = profile.filePath(QStringLiteral("config/geography-test/journal-key"));
    JournalKeyDialog dialog(keyPath);
    auto *state = dialog.findChild<QLabel *>(QStringLiteral("KeyState"));
    auto *settingsLine = dialog.findChild<QLineEdit *>(QStringLiteral("SettingsLine"));
    auto *installerLine = dialog.findChild<QLineEdit *>(QStringLiteral("InstallerLine"));
    auto *make = dialog.findChild<QPushButton *>(QStringLiteral("MakeKey"));
    // findChild gives null for a wrong name or type, so this stops the test before a null widget
    // is used.
    QVERIFY(state && settingsLine && installerLine && make);
    QVERIFY(state->text().contains(QStringLiteral("записи в папке журнала и в очереди на ПК класса читаемы")));
    QVERIFY(settingsLine->text().isEmpty());
    QString error;
    QVERIFY(!dialog.saveBackup(profile.filePath(QStringLiteral("backup.key")), &error));

    make->click();
    const std::optional<journal::KeyPair> key = journal::readKeyPair(keyPath);
    QVERIFY(key);
    const QString line = QStringLiteral("key=") + journal::keyText(key->publicKey);
    QCOMPARE(settingsLine->text(), line);
    QVERIFY(installerLine->text().endsWith(QStringLiteral(" /KEY=") + journal::keyText(key->publicKey)));
    QVERIFY(state->text().contains(QDir::toNativeSeparators(keyPath)));
#if !defined(Q_OS_WIN)
    // Masking drops the owner's bits: mode 0600 leaves nothing, while 0640 would leave ReadGroup
    // and fail.
    QCOMPARE(QFileInfo(keyPath).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
#endif
    // The summary reads with it at once.
    const std::optional<journal::KeyPair> reading = journal::readingKey();
    // readingKey() takes no path, yet must already give the pair the click has just made.
    QVERIFY(reading && reading->secretKey == key->secretKey);

    // Made once: a second dialog shows the same key and never makes another.
    JournalKeyDialog again(keyPath);
    QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("SettingsLine"))->text(), line);
    // The dialog is never shown, so isVisible() would be false even for an offered button;
    // isVisibleTo() tells whether it is hidden itself.
    QVERIFY(!again.findChild<QPushButton *>(QStringLiteral("MakeKey"))->isVisibleTo(&again));

    // Nothing here creates the flash folder, so saveBackup has to.
    const QString backup = profile.filePath(QStringLiteral("flash/ключ-журнала.key"));
    QVERIFY(dialog.saveBackup(backup, &error));
    const std::optional<journal::KeyPair> copy = journal::readKeyPair(backup);
    QVERIFY(copy && copy->secretKey == key->secretKey && copy->publicKey == key->publicKey);
    QVERIFY(!dialog.saveBackup(backup, &error)); // never over a file
}

QTEST_MAIN(TestJournalKey)
#include "tst_journalkey.moc"
