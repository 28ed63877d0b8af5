#pragma once

#include <QByteArray>
#include <QString>

namespace journal {

// The journal's file calls, made with the system calls that give their
// guarantees directly (never a library call that may fall back to copying).
// Every file is written under a temporary name of its own in its folder,
// flushed to the disk, then given its name without ever replacing a file
// (renameat2 with RENAME_NOREPLACE, else link and unlink, else a rename
// checked just before; MoveFileExW without replacing on Windows), and the
// folder itself is flushed so that the name survives a power cut.

struct Placed {
    enum Result {
        Written,   // dir/fileName holds the bytes, flushed to the disk
        NameTaken, // a file of that name was there: left as it was, nothing written
        Failed,    // nothing left behind; error says why
    };
    Result result = Failed;
    // The folder could be flushed too, so the name itself is durable. A drop
    // folder that lets a student create files but not read it cannot be.
    bool nameDurable = false;
    QString error;
};
// Where a file goes decides who may read it and its temporary name.
enum class Place {
    Spool,  // this user's alone; a temporary name of this process
    SharedSpool, // the computer's spool: sealed files that any user may read
                 // (to deliver them) and only their owner remove
    Folder, // for the teacher to read; one temporary name per file and user, so
            // that this user's next delivery of a file removes what one cut
            // short left (the caller holds this user's delivery lock)
};
Placed placeFile(const QString &dir, const QString &fileName, const QByteArray &bytes,
                 Place place = Place::Spool);

// placeFile into a spool, replacing a file of that name in one step
// (rename; MoveFileExW with replacing): for a record brought up to date.
Placed replaceFile(const QString &dir, const QString &fileName, const QByteArray &bytes,
                   Place place = Place::Spool);

// placeFile into the spool, true when Written.
bool writeDurably(const QString &dir, const QString &fileName, const QByteArray &bytes, QString *error);

// Moves from to to within one file system, never replacing to. False when to
// exists or the move failed (error says why).
bool moveWithoutReplacing(const QString &from, const QString &to, QString *error = nullptr);

// Removes path and flushes its folder: true when it is gone for good.
bool removeDurably(const QString &path);

// Flushes a folder's names to the disk (on Windows each move already is).
bool syncFolder(const QString &dir);

// A file read whole and checked: a regular file (never through a link), of
// this user unless anyone's is asked for (not checked on Windows), no larger
// than maxBytes, read to its end without an error and to the size the system
// gives.
struct ReadBack {
    enum Result { Read, NotRegular, NotOwn, TooLarge, Failed };
    Result result = Failed;
    QByteArray bytes;
    QString error;
};
enum class Owner { Me, Anyone };
ReadBack readWhole(const QString &path, qint64 maxBytes, Owner owner = Owner::Me);

// This account as the system names it (the uid; on Windows the account's name).
QString userTag();

// path itself (never what a link points to) belongs to this user.
bool ownedByThisUser(const QString &path);

// A folder that every user of the computer may keep files in, safe for
// sealed records: a real folder (never a link), made by the administrator
// (owned by root; on Windows by Administrators or SYSTEM), where no one may
// remove another's file (the sticky bit on Linux, the installer's rights on
// Windows), and where this user may create files. why says what is wrong.
bool isSafeSharedFolder(const QString &dir, QString *why = nullptr);

// A lock that the system lets go of when its process ends, however it ends
// (flock; a file opened for no one else on Windows): held while it lives.
class ProcessLock {
public:
    enum class File {
        Private,  // made when missing, this user's alone
        Shared,   // made when missing, readable by all: other users' processes
                  // can tell whether its process still lives
        Existing, // another user's: never made (see absent())
        Own,      // as Private, in a folder others may write: one of that name
                  // that is not this user's is not used (see foreign())
    };
    explicit ProcessLock(const QString &path, File file = File::Private);
    ~ProcessLock();
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;
    bool held() const { return m_held; }
    // File::Existing only: there is no such lock file, so no process holds it.
    bool absent() const { return m_absent; }
    // File::Own only: the lock file is someone else's, so it was not used.
    bool foreign() const { return m_foreign; }

private:
    bool m_held = false;
    bool m_absent = false;
    bool m_foreign = false;
    qintptr m_handle = -1;
};

// The temporary names: ".<fileName>.<tag>.part". Readers of a folder skip them.
inline constexpr const char *kPartialSuffix = ".part";
QString partialName(const QString &fileName, const QString &tag);
bool isPartialName(const QString &name);
// A spool's tag: the writing process, a random number and this computer's name.
QString processTag(qint64 pid, quint32 nonce);
// A temporary name whose tag names a process of this computer that has ended: the file is
// never finished, and may go at once (a killed program leaves it).
bool leftByAnEndedProcess(const QString &name);

} // namespace journal
