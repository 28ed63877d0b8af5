#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

// «Ключ журнала»: the teacher's key pair. Made here the first time, kept in
// the teacher's profile (keyPath), with a backup copy offered; shows the line
// for the lab PCs' settings file and the installer's command line. The
// summary reads sealed records with it from then on.
class JournalKeyDialog : public QDialog {
    Q_OBJECT

public:
    explicit JournalKeyDialog(const QString &keyPath, QWidget *parent = nullptr);

    // Writes a copy of the key pair to path (never over a file); false and why when it cannot.
    bool saveBackup(const QString &path, QString *error);

private:
    void makeKey();
    void showKey();

    QString m_keyPath;
    QLabel *m_state = nullptr;
    QLineEdit *m_settingsLine = nullptr;
    QLineEdit *m_installerLine = nullptr;
    QPushButton *m_make = nullptr;
    QPushButton *m_backup = nullptr;
    QList<QWidget *> m_keyLines; // captions and lines, shown once there is a key
};
