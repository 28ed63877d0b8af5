/*
 * Lets the teacher create the journal's key pair, back it up and copy the lines that bring its
 * public half to the class PCs. The key file at the given path is the only state that counts: the
 * dialog keeps no copy of the key and reads the file again before it creates, backs up or shows
 * anything. What is visible and enabled follows from whether that read gives a key, and showKey
 * brings the widgets in line after construction and after a key is made.
 */
#include "JournalKeyDialog.h"

#include "Report.h"
#include "SealedRecord.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Read-only rather than disabled, so that the text can still be selected and copied. The width
// leaves room for about 100 average characters.
QLineEdit *shownLine(const QString &name, QWidget *parent)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(name);
    line->setReadOnly(true);
    line->setMinimumWidth(line->fontMetrics().averageCharWidth() * 100);
    return line;
}

} // namespace

JournalKeyDialog::JournalKeyDialog(const QString &keyPath, QWidget *parent)
    : QDialog(parent)
    , m_keyPath(keyPath)
{
    setWindowTitle(QStringLiteral("Ключ журнала"));
    auto *layout = new QVBoxLayout(this);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("KeyState"));
    m_state->setWordWrap(true);
    layout->addWidget(m_state);

    auto *settingsCaption = new QLabel(QStringLiteral("Строка для файла настроек на каждом ПК класса "
                                                      "(раздел [journal]):"),
                                       this);
    m_settingsLine = shownLine(QStringLiteral("SettingsLine"), this);
    settingsCaption->setBuddy(m_settingsLine);
    auto *installerCaption = new QLabel(QStringLiteral("Или при установке программы на ПК класса:"), this);
    m_installerLine = shownLine(QStringLiteral("InstallerLine"), this);
    installerCaption->setBuddy(m_installerLine);
    // The order here is the order in the layout. showKey shows and hides the four together, so a
    // caption never stands without its line.
    m_keyLines = {settingsCaption, m_settingsLine, installerCaption, m_installerLine};
    for (QWidget *w : m_keyLines)
        layout->addWidget(w);

    m_make = new QPushButton(QStringLiteral("Создать ключ"), this);
    m_make->setObjectName(QStringLiteral("MakeKey"));
    m_backup = new QPushButton(QStringLiteral("Сохранить резервную копию…"), this);
    m_backup->setObjectName(QStringLiteral("SaveBackup"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    buttons->addButton(m_make, QDialogButtonBox::ActionRole);
    buttons->addButton(m_backup, QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_make, &QPushButton::clicked, this, &JournalKeyDialog::makeKey);
    // An empty path means the file dialog was cancelled, and then nothing is written and no
    // warning appears.
    connect(m_backup, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Резервная копия ключа журнала"),
                                                          report::inDocuments(QStringLiteral("ключ-журнала.key")));
        QString error;
        if (!path.isEmpty() && !saveBackup(path, &error))
            QMessageBox::warning(this, windowTitle(), QStringLiteral("Копия не сохранена: %1").arg(error));
    });
    // Comes last, as it sets texts, visibility and focus on widgets that must all exist by now.
    showKey();
}

void JournalKeyDialog::makeKey()
{
    if (journal::readKeyPair(m_keyPath))
        return; // never over the key the lab PCs seal to
    const journal::KeyPair key = journal::newKeyPair();
    QString error;
    // The key is stored before it is put to use. If writing fails, the new pair is dropped and the
    // reading key stays as it was, so the program never works with a key that exists only in
    // memory.
    if (!journal::writeKeyPair(key, m_keyPath, &error)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Ключ не сохранен: %1").arg(error));
        return;
    }
    journal::setReadingKey(key);
    showKey();
}

bool JournalKeyDialog::saveBackup(const QString &path, QString *error)
{
    // Copies what the key file holds now, written by the same function as the original, so the
    // backup has the same form. Without a key it fails with a reason, which is set only if the
    // caller passed somewhere to put it.
    const std::optional<journal::KeyPair> key = journal::readKeyPair(m_keyPath);
    if (!key) {
        if (error)
            *error = QStringLiteral("ключа еще нет");
        return false;
    }
    return journal::writeKeyPair(*key, path, error);
}

void JournalKeyDialog::showKey()
{
    const std::optional<journal::KeyPair> key = journal::readKeyPair(m_keyPath);
    // Creating is offered only while there is no key; the backup button stays in view but is
    // disabled until then. The focus goes to whichever of the two can be used.
    m_make->setVisible(!key);
    m_backup->setEnabled(bool(key));
    for (QWidget *w : m_keyLines)
        w->setVisible(bool(key));
    (key ? static_cast<QWidget *>(m_backup) : m_make)->setFocus();
    if (!key) {
        m_state->setText(QStringLiteral(
            "Ключа журнала еще нет: записи в папке журнала и в очереди на ПК класса читаемы — каждый, "
            "кто откроет файл, увидит ответы и оценки. Создайте ключ, впишите его строку в настройки "
            "ПК класса, и записи будут зашифрованы для вас одного."));
        // The lines are hidden by now, and are emptied too so that they hold no earlier key.
        m_settingsLine->clear();
        m_installerLine->clear();
        adjustSize();
        return;
    }
    // Only the public half goes into the lines. Both carry the same text, so a class PC gets the
    // same key by either way.
    const QString publicKey = journal::keyText(key->publicKey);
    m_state->setText(QStringLiteral(
        "Ключ журнала хранится в вашем профиле: %1. Записи, зашифрованные этим ключом, может прочитать "
        "только эта программа с этим ключом. Сохраните резервную копию на флешку и храните ее отдельно: "
        "без ключа записи не прочитать никому, и вам тоже.")
                         .arg(QDir::toNativeSeparators(m_keyPath)));
    m_settingsLine->setText(QStringLiteral("key=") + publicKey);
    m_installerLine->setText(QStringLiteral("geography-test-setup.exe /S /JOURNAL=\\\\сервер\\папка /KEY=") + publicKey);
    adjustSize(); // the longer text and the lines, in full
}
