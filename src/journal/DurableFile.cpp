/*
 * Puts files in place whole, reads them back within a size limit and holds locks between
 * processes, with one implementation for Windows and one for POSIX systems. writeFile writes a
 * temporary file in the target folder, flushes and closes it, and only then moves it to the final
 * name, so that a run cut short leaves a temporary file and not half a record. placeFile refuses a
 * name already taken, replaceFile takes it over. Temporary names from freshTag carry the process
 * and the computer, which leftByAnEndedProcess reads back to recognise leftovers. Error texts come
 * from the system's last error, so they are taken before any cleaning up.
 */
#include "DurableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <aclapi.h>
#else
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace journal {

// Tells users apart in the temporary names of deliveries: user id 1000 gives the tag "d1000" in
// temporaryPath. When Windows gives no name, the tag is just "d".
QString userTag()
{
#if defined(Q_OS_WIN)
    // The account's own name, as the system gives it (never the environment's).
    wchar_t name[257] = {};
    DWORD size = 257;
    if (!GetUserNameW(name, &size))
        return QString();
    return QString::fromWCharArray(name).toLower();
#else
    return QString::number(::geteuid());
#endif
}

// For "a.json" and "d1000" the name is ".a.json.d1000" followed by the suffix. A tag from
// processTag holds no dot, so leftByAnEndedProcess finds it after the last one.
QString partialName(const QString &fileName, const QString &tag)
{
    return QStringLiteral(".%1.%2%3").arg(fileName, tag, QLatin1String(kPartialSuffix));
}

bool isPartialName(const QString &name)
{
    return name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(kPartialSuffix));
}

namespace {

// This computer's name, letters and digits only (a spool in a home folder on a server may be
// written from several computers, whose process numbers say nothing here).
const QString &hostTag()
{
    // Worked out once. Hyphens go too, since they separate the parts of processTag: "pc-12"
    // becomes "pc12". A name without any Latin letter or digit gives an empty tag, and
    // leftByAnEndedProcess then claims no file.
    static const QString tag = [] {
        QString host = QSysInfo::machineHostName();
        host.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
        return host.left(32);
    }();
    return tag;
}

// The random number keeps apart two writes of the same file by one process.
QString freshTag()
{
    return processTag(QCoreApplication::applicationPid(), QRandomGenerator::global()->generate());
}

// A delivery's temporary name is the same each time for this user: see Place::Folder.
QString temporaryPath(const QString &dir, const QString &fileName, Place place)
{
    return QDir(dir).filePath(
        partialName(fileName, place == Place::Folder ? QStringLiteral("d") + userTag() : freshTag()));
}

// The text of errno or GetLastError() as it stands now: call it straight after the failure, before
// a close or a delete can change the code.
QString lastError()
{
    return qt_error_string(-1);
}

} // namespace

#if defined(Q_OS_WIN)

namespace {

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}


// Owns a file handle and closes it once. Its empty state is INVALID_HANDLE_VALUE, as CreateFileW
// returns it, and not null, as OpenProcess does; hence processRunning closes its handle itself.
class Handle {
public:
    explicit Handle(HANDLE h)
        : m_h(h)
    {
    }
    ~Handle() { close(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    bool valid() const { return m_h != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_h; }
    void reset(HANDLE h)
    {
        close();
        m_h = h;
    }
    // The result matters to writeFile, where a failed close is a failed write. Closing an empty
    // Handle succeeds, so the destructor may follow an explicit close.
    bool close()
    {
        const bool ok = !valid() || CloseHandle(m_h);
        m_h = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE m_h;
};

} // namespace

namespace {

// In doubt the answer is true, so that a file still being written is not taken for a leftover: a
// process that may not be opened or asked counts as running.
bool processRunning(qint64 pid)
{
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER; // no such process; else one not ours
    DWORD code = 0;
    const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

} // namespace

bool moveWithoutReplacing(const QString &from, const QString &to, QString *error)
{
    // Without MOVEFILE_REPLACE_EXISTING an existing name is never replaced, and without
    // MOVEFILE_COPY_ALLOWED it is never a copy; WRITE_THROUGH returns once the move is on the disk.
    if (MoveFileExW(native(from).c_str(), native(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    // Kept and set again because making the text may change it; writeFile reads GetLastError()
    // after this call to tell a taken name from other failures.
    const DWORD why = GetLastError();
    if (error)
        *error = lastError();
    SetLastError(why);
    return false;
}

bool syncFolder(const QString &)
{
    return true; // each move is written through
}

// A file already gone counts as removed, so a removal can be repeated.
bool removeDurably(const QString &path)
{
    return DeleteFileW(native(path).c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

namespace {

Placed writeFile(const QString &dir, const QString &fileName, const QByteArray &bytes, Place place, bool replace)
{
    Placed placed;
    QString temporary = temporaryPath(dir, fileName, place);
    // CREATE_NEW never opens an existing file. With sharing 0, a second run of this user can
    // neither open nor delete the file while it is being written, and takes a fresh tag instead.
    const auto create = [&] {
        return CreateFileW(native(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    };
    Handle file(create());
    if (!file.valid() && place == Place::Folder && GetLastError() == ERROR_FILE_EXISTS) {
        // Left by a delivery that ended; one that cannot be removed is left to a name of its own.
        if (!DeleteFileW(native(temporary).c_str()))
            temporary = QDir(dir).filePath(partialName(fileName, freshTag()));
        file.reset(create());
    }
    if (!file.valid()) {
        placed.error = lastError();
        return placed;
    }
    // The text first, before the other calls change the last error; then the close, since the file
    // cannot be deleted while this handle, which shares nothing, is open.
    const auto fail = [&] {
        placed.error = lastError();
        file.close();
        DeleteFileW(native(temporary).c_str());
        return placed;
    };
    qint64 done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        // At most 1 MiB a call, which fits a DWORD: 2.5 MiB take three full writes. After a short
        // write the loop goes on from done; a write of 0 bytes is a failure, or the loop would
        // never end.
        const DWORD chunk = DWORD(qMin<qint64>(bytes.size() - done, 1 << 20));
        if (!WriteFile(file.get(), bytes.constData() + done, chunk, &wrote, nullptr) || wrote == 0)
            return fail();
        done += wrote;
    }
    // Flushed before the move, or after a power cut the final name could stand for bytes that
    // never reached the disk. Closed before it too, as the open handle would prevent the renaming.
    if (!FlushFileBuffers(file.get()) || !file.close())
        return fail();
    const QString final = QDir(dir).filePath(fileName);
    const bool moved = replace ? bool(MoveFileExW(native(temporary).c_str(), native(final).c_str(),
                                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                               : moveWithoutReplacing(temporary, final, &placed.error);
    if (!moved) {
        // Read before lastError() and DeleteFileW can change it. For a plain placing,
        // moveWithoutReplacing has already filled placed.error; for a replacement it is filled
        // here.
        const DWORD why = GetLastError();
        if (placed.error.isEmpty())
            placed.error = lastError();
        DeleteFileW(native(temporary).c_str());
        placed.result = why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS ? Placed::NameTaken : Placed::Failed;
        return placed;
    }
    placed.result = Placed::Written;
    placed.nameDurable = true;
    return placed;
}

} // namespace

// Writers are not let in while the file is read, and one already at work makes the opening fail;
// renaming and deleting stay possible. A link is opened itself, not its target, so that the
// attributes below show it. The owner is not looked at in this implementation.
ReadBack readWhole(const QString &path, qint64 maxBytes, Owner)
{
    ReadBack back;
    Handle file(CreateFileW(native(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) {
        back.error = lastError();
        return back;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info)) {
        back.error = lastError();
        return back;
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        back.result = ReadBack::NotRegular;
        return back;
    }
    // The size comes in two 32-bit halves: high 1 and low 0 make 4294967296. It is held against
    // maxBytes before the buffer is made, so a file too large costs no memory.
    const qint64 size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > maxBytes) {
        back.result = ReadBack::TooLarge;
        return back;
    }
    back.bytes.resize(qsizetype(size));
    qint64 done = 0;
    while (done < size) {
        DWORD got = 0;
        if (!ReadFile(file.get(), back.bytes.data() + done, DWORD(size - done), &got, nullptr)) {
            back.error = lastError();
            back.bytes.clear();
            return back;
        }
        if (got == 0)
            break;
        done += got;
    }
    // One byte past the expected end is asked for: getting it means that the file grew, and done
    // below size means that it shrank. Either way nothing of it is returned.
    char more = 0;
    DWORD extra = 0;
    if (done != size || (ReadFile(file.get(), &more, 1, &extra, nullptr) && extra != 0)) {
        back.error = QStringLiteral("the file changed while it was read");
        back.bytes.clear();
        return back;
    }
    back.result = ReadBack::Read;
    return back;
}

// The open handle is the lock: sharing 0 makes a second opening fail at once. Windows closes it
// when the process ends, however it ends, so a lock file left on the disk locks nothing.
ProcessLock::ProcessLock(const QString &path, File file)
{
    // Opened for no one else while it lives; another user's lock is opened only to read.
    const bool existing = file == File::Existing;
    const HANDLE h = CreateFileW(native(path).c_str(), existing ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE, 0,
                                 nullptr, existing ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    m_held = h != INVALID_HANDLE_VALUE;
    const DWORD why = m_held ? ERROR_SUCCESS : GetLastError();
    // Only an Existing lock can be absent, since the other kinds create the file. A lock held
    // elsewhere sets neither m_absent nor m_foreign.
    m_absent = existing && (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND);
    m_foreign = file == File::Own && why == ERROR_ACCESS_DENIED;
    m_handle = m_held ? qintptr(h) : -1;
}

namespace {

// sid is the account this process runs as.
bool isThisUser(PSID sid)
{
    HANDLE token = nullptr;
    if (!sid || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    // Holds the TOKEN_USER and, behind it, the SID it points to, hence the alignment and the room.
    // Should 256 bytes not do, the call fails and the answer is false.
    alignas(TOKEN_USER) char user[256];
    DWORD size = 0;
    const bool known = GetTokenInformation(token, TokenUser, user, sizeof user, &size);
    CloseHandle(token);
    return known && EqualSid(sid, reinterpret_cast<TOKEN_USER *>(user)->User.Sid);
}

// This process has the administrators' rights (a student's never has).
bool runsAsAdministrator()
{
    alignas(SID) char administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    BOOL member = FALSE;
    // The null token stands for the caller's own. The group must be enabled in it, so an
    // administrator's account running without elevation gives false.
    return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size)
        && CheckTokenMembership(nullptr, administrators, &member) && member;
}

// Calls with the owner of path, or returns false when it cannot be read.
template<typename Test>
bool ownerIs(const QString &path, Test test)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(native(path).c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                              nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    // owner points into descriptor, so the test runs before LocalFree.
    const bool is = owner && test(owner);
    LocalFree(descriptor);
    return is;
}

} // namespace

bool ownedByThisUser(const QString &path)
{
    return ownerIs(path, isThisUser);
}

// Stops at the first condition not met and puts its reason into why, which may be null. A link is
// refused before the owner is looked at.
bool isSafeSharedFolder(const QString &dir, QString *why)
{
    const auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    const DWORD attributes = GetFileAttributesW(native(dir).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return fail(QStringLiteral("not found"));
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return fail(QStringLiteral("not a folder of its own (a file or a link)"));
    // Made by the installer: owned by Administrators or SYSTEM, or by this very account when it is an
    // administrator's (Wine's user is).
    const bool administrators = ownerIs(dir, [](PSID owner) {
        return IsWellKnownSid(owner, WinBuiltinAdministratorsSid) || IsWellKnownSid(owner, WinLocalSystemSid)
            || (isThisUser(owner) && runsAsAdministrator());
    });
    if (!administrators)
        return fail(QStringLiteral("not made by the administrator"));
    return true;
}

// Closing the handle gives up the lock; the file stays for the next process.
ProcessLock::~ProcessLock()
{
    if (m_held)
        CloseHandle(HANDLE(m_handle));
}

#else

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}


// write() may take fewer bytes than asked, so the loop goes on from done. A signal before anything
// was written means trying again; a result of 0 is a failure, or the loop would not advance.
bool writeAll(int fd, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

// O_EXCL makes the check and the creation one step: if the name exists, even as a link, the call
// fails with EEXIST, which writeFile looks for in errno.
int openNew(const QString &path, mode_t mode)
{
    int fd;
    do
        fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

namespace {

// Signal 0 is not delivered, only checked. Any error but ESRCH, such as EPERM for another user's
// process, still means that it exists. pid must be above 0, as kill() takes other values for
// groups; leftByAnEndedProcess sees to that.
bool processRunning(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

// Three ways, the strictest first: renameat2, a hard link followed by unlink, and a look followed
// by a rename. The next is tried only when errno says that the one before is not supported here.
// An existing target ends in EEXIST whichever way is used, and writeFile makes NameTaken of it.
bool moveWithoutReplacing(const QString &from, const QString &to, QString *error)
{
    const QByteArray source = native(from);
    const QByteArray target = native(to);
    const auto fail = [&] {
        if (error)
            *error = lastError();
        return false;
    };
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
        return fail(); // EEXIST, EIO, EXDEV...: never a copy
    // A file system without RENAME_NOREPLACE: a hard link never replaces either.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData()); // left behind, it is a stale temporary file: cleaned later
        // The target is complete under its name, whether or not the old name could be removed.
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK)
        return fail();
    // Neither (some network and FAT file systems): a rename checked just before.
    struct stat there {};
    if (::lstat(target.constData(), &there) == 0) {
        // lstat succeeded, so errno says nothing yet; it is set by hand to report the taken name
        // as the other two ways do. A link whose target is gone counts as taken too.
        errno = EEXIST;
        return fail();
    }
    // Only ENOENT shows that the name is free; after another error, such as a missing right,
    // renaming might replace a file.
    if (errno != ENOENT)
        return fail();
    return ::rename(source.constData(), target.constData()) == 0 || fail();
}

// fsync on the folder stores its entries: without it a file whose bytes are on the disk may still
// lose its new name in a power cut.
bool syncFolder(const QString &dir)
{
    const int fd = ::open(native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    // close() stands first, so the descriptor is released even when the fsync failed.
    return ::close(fd) == 0 && synced;
}

// A file already gone is no error, but the folder is still synced: an earlier removal may not have
// reached the disk.
bool removeDurably(const QString &path)
{
    if (::unlink(native(path).constData()) != 0 && errno != ENOENT)
        return false;
    return syncFolder(QFileInfo(path).path());
}

namespace {

Placed writeFile(const QString &dir, const QString &fileName, const QByteArray &bytes, Place place, bool replace)
{
    Placed placed;
    // A spool file is for its user alone; others may read the rest. The umask can take rights away
    // from this mode at creation, hence the fchmod below.
    const mode_t mode = place == Place::Spool ? 0600 : 0644;
    QString temporary = temporaryPath(dir, fileName, place);
    int fd = openNew(temporary, mode);
    if (fd < 0 && errno == EEXIST && place == Place::Folder) {
        // Left by a delivery that ended; one that cannot be removed is left to a name of its own.
        if (::unlink(native(temporary).constData()) != 0)
            temporary = QDir(dir).filePath(partialName(fileName, freshTag()));
        fd = openNew(temporary, mode);
    }
    if (fd < 0) {
        placed.error = lastError();
        return placed;
    }
    // Whatever this user's umask: the other users' runs read it, to deliver it or to compare it with
    // what they deliver (a share may keep rights of its own: no failure).
    if (place != Place::Spool)
        ::fchmod(fd, mode);
    // The text is taken before close and unlink can change errno. fd is -1 once it has been
    // closed, so that a second close cannot hit a number given out again in the meantime.
    const auto fail = [&](Placed::Result result) {
        placed.error = lastError();
        placed.result = result;
        if (fd >= 0)
            ::close(fd);
        ::unlink(native(temporary).constData());
        return placed;
    };
    // The bytes are on the disk before the rename gives them their final name; in the other order
    // a power cut could leave an empty or partial file under it.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        return fail(Placed::Failed);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(Placed::Failed);
    const QString final = QDir(dir).filePath(fileName);
    // moveWithoutReplacing gets no error pointer here: errno alone carries the reason to the lines
    // below, which derive both the result and the text from it.
    const bool moved = replace ? ::rename(native(temporary).constData(), native(final).constData()) == 0
                               : moveWithoutReplacing(temporary, final);
    if (!moved)
        return fail(errno == EEXIST ? Placed::NameTaken : Placed::Failed);
    placed.result = Placed::Written;
    // If the folder cannot be synced, the file is still Written, but nameDurable is false: its
    // name might not outlast a power cut.
    placed.nameDurable = syncFolder(dir);
    return placed;
}

} // namespace

ReadBack readWhole(const QString &path, qint64 maxBytes, Owner owner)
{
    ReadBack back;
    // Never through a link, and never waiting on a pipe planted under a record's name.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // With O_NOFOLLOW, ELOOP is what opening a link gives, so it is reported as not a regular
        // file rather than as a failure to read.
        back.result = errno == ELOOP ? ReadBack::NotRegular : ReadBack::Failed;
        back.error = lastError();
        return back;
    }
    struct stat info {};
    // Asked of the open descriptor and not of the path, so the file examined is the file read even
    // if the name changes hands in between. The checks run from kind to owner to size, and the
    // first one that fails sets the result.
    if (::fstat(fd, &info) != 0) {
        back.error = lastError();
    } else if (!S_ISREG(info.st_mode)) {
        back.result = ReadBack::NotRegular;
    } else if (owner == Owner::Me && info.st_uid != ::geteuid()) {
        back.result = ReadBack::NotOwn;
    } else if (info.st_size > maxBytes) {
        back.result = ReadBack::TooLarge;
    } else {
        // For 100 bytes the buffer has 101. An unchanged file gives 100 and then 0; one that has
        // grown fills all 101, and done differs from the size.
        back.bytes.resize(qsizetype(info.st_size) + 1); // one more: a file that grew shows
        qint64 done = 0;
        for (;;) {
            const ssize_t got = ::read(fd, back.bytes.data() + done, std::size_t(back.bytes.size() - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                back.error = lastError();
                break;
            }
            done += got;
            // Left at the end of the file or with the buffer full; without the second test read()
            // would be asked for 0 bytes.
            if (got == 0 || done == back.bytes.size())
                break;
        }
        if (back.error.isEmpty() && done != info.st_size)
            back.error = QStringLiteral("the file changed while it was read");
        if (back.error.isEmpty()) {
            back.bytes.resize(qsizetype(done));
            back.result = ReadBack::Read;
        }
    }
    ::close(fd);
    // Bytes are handed out only with the result Read; a partial reading is dropped.
    if (back.result != ReadBack::Read)
        back.bytes.clear();
    return back;
}

// Takes the lock or gives up at once; it never waits. flock belongs to the open file, so the
// system releases it when the process ends, even by a kill, and a lock file left on the disk holds
// nothing.
ProcessLock::ProcessLock(const QString &path, File file)
{
    // Never removed by another process: a lock file removed while another process waits on it
    // would lock nothing. flock needs no right to write, so another user's lock is opened to read.
    const int fd = file == File::Existing
        ? ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)
        : ::open(native(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                 file == File::Shared ? 0644 : 0600);
    if (fd < 0) {
        m_absent = file == File::Existing && errno == ENOENT;
        m_foreign = file == File::Own; // a file (or a link) of someone else's under its name
        return;
    }
    // The umask may have taken away the right to read, which other users need to open this lock as
    // File::Existing. The result is ignored: on a file made by another user the call fails, and
    // the lock works all the same.
    if (file == File::Shared)
        ::fchmod(fd, 0644);
    struct stat info {};
    // Asked of the open descriptor, before locking: a file of another user is closed again without
    // its lock being taken.
    if (file == File::Own && (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid())) {
        m_foreign = true;
        ::close(fd);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    m_held = true;
    m_handle = fd;
}

// Closing the descriptor releases the lock. The file is not removed here, for the reason given in
// the constructor.
ProcessLock::~ProcessLock()
{
    if (m_held)
        ::close(int(m_handle));
}

// For a link this is the owner of the link itself, not of its target. A path that cannot be looked
// at is not this user's.
bool ownedByThisUser(const QString &path)
{
    struct stat info {};
    return ::lstat(native(path).constData(), &info) == 0 && info.st_uid == ::geteuid();
}

// Each condition has its own text in why, which may be null; the first one not met ends the check.
// lstat does not follow a link, so a link to a folder fails as not being a folder.
bool isSafeSharedFolder(const QString &dir, QString *why)
{
    const auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    struct stat info {};
    if (::lstat(native(dir).constData(), &info) != 0)
        return fail(lastError());
    if (!S_ISDIR(info.st_mode))
        return fail(QStringLiteral("not a folder of its own (a file or a link)"));
    if (info.st_uid != 0)
        return fail(QStringLiteral("not owned by root"));
    // Without the sticky bit anyone who may create files there may remove another's too.
    if (!(info.st_mode & S_ISVTX))
        return fail(QStringLiteral("not sticky"));
    // Creating a file in a folder takes both rights: to write to it and to pass through it.
    if (::access(native(dir).constData(), W_OK | X_OK) != 0)
        return fail(QStringLiteral("cannot be written: ") + lastError());
    return true;
}

#endif

// Process 4711 with the number 0x1a2b on "pc12" gives "4711-00001a2b-pc12". leftByAnEndedProcess
// takes this apart at the hyphens, so the two must change together.
QString processTag(qint64 pid, quint32 nonce)
{
    return QStringLiteral("%1-%2-%3").arg(pid).arg(nonce, 8, 16, QLatin1Char('0')).arg(hostTag());
}

// Takes ".a.json.4711-00001a2b-pc12" plus the suffix back to process 4711 and asks whether it
// still runs. If another process has been given that number since, the answer is false and the
// file stays for a later look.
bool leftByAnEndedProcess(const QString &name)
{
    if (!isPartialName(name))
        return false;
    const QString withoutSuffix = name.chopped(int(qstrlen(kPartialSuffix)));
    const QStringList tag = withoutSuffix.mid(withoutSuffix.lastIndexOf(QLatin1Char('.')) + 1).split(QLatin1Char('-'));
    // A tag from another computer is left alone, as its process number means nothing here. A
    // delivery's "d1000" has one part and is left alone too; writeFile deals with that name when
    // it meets it again.
    if (tag.size() != 3 || tag[2].isEmpty() || tag[2] != hostTag())
        return false;
    bool number = false;
    const qint64 pid = tag[0].toLongLong(&number);
    // A tag that begins with anything but a positive number names no process, so the file is not
    // claimed.
    return number && pid > 0 && !processRunning(pid);
}

Placed placeFile(const QString &dir, const QString &fileName, const QByteArray &bytes, Place place)
{
    return writeFile(dir, fileName, bytes, place, false);
}

Placed replaceFile(const QString &dir, const QString &fileName, const QByteArray &bytes, Place place)
{
    return writeFile(dir, fileName, bytes, place, true);
}

// Reduces Placed to yes or no for callers without use for the details: a name already taken is a
// failure here, with a text of its own. On success error is emptied, so an older text does not
// linger.
bool writeDurably(const QString &dir, const QString &fileName, const QByteArray &bytes, QString *error)
{
    const Placed placed = placeFile(dir, fileName, bytes);
    if (error)
        *error = placed.result == Placed::NameTaken ? QStringLiteral("%1 exists").arg(fileName) : placed.error;
    return placed.result == Placed::Written;
}

} // namespace journal
