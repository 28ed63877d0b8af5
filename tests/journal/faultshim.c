/* Faults on the journal's file calls, for the process tests (LD_PRELOAD).
 *
 * A call is the journal's when its path, or the path of its file descriptor,
 * begins with one of the prefixes of GEO_FAULT_SCOPE (separated by ':').
 *
 *   GEO_FAULT_LOG=file        appends "call path" for each of those calls
 *   GEO_FAULT_RULES=rules     "call@text=ERRNO" separated by ';': that call on
 *                             a path containing text (ending so, when text
 *                             ends with '$') fails with ERRNO (EIO, EXDEV,
 *                             EACCES, ENOSPC, EINVAL, EPERM) instead of being made;
 *                             "ERRNO+kill": and SIGKILL at the next call
 *   GEO_FAULT_KILL=N:when     SIGKILL at the Nth call, "before" or "after" it
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

/* Wraps the C library's file calls so that a test can log them, make chosen ones fail or kill the
   process at one of them. Each wrapper finds the real function, gets a state from before() or, for
   a descriptor, before_fd(), and hands it to FAIL_OR. State -1 makes the real call and nothing
   more, 0 makes it and then runs after(), and a positive state is the errno to fail with, the real
   call being skipped. The call count and the pending kill are shared by the threads and used under
   the lock. Since counting and logging happen together, line N of a fresh log from one process is
   the call that GEO_FAULT_KILL=N names. */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static long calls;
static int kill_next;
/* Set while this thread is in the shim's own work. A wrapped call made from there, such as one for
   the log file, then passes straight through; counting it would take the lock a second time and
   hang. */
static __thread int inside;

static int errno_named(const char *name)
{
    static const struct { const char *name; int value; } known[] = {
        {"EIO", EIO}, {"EXDEV", EXDEV}, {"EACCES", EACCES}, {"ENOSPC", ENOSPC}, {"EINVAL", EINVAL}, {"EPERM", EPERM},
    };
    for (size_t i = 0; i < sizeof known / sizeof known[0]; ++i)
        if (strcmp(known[i].name, name) == 0)
            return known[i].value;
    /* An unknown name still has to give a nonzero value, because 0 would let the call through. */
    return EIO;
}

/* Compares plain text: the prefix /tmp/j also covers /tmp/jk, and neither ".." nor symbolic links
   are resolved. A relative path is first joined to the current folder. */
static int in_scope(const char *path)
{
    const char *scope = getenv("GEO_FAULT_SCOPE");
    if (!scope || !path)
        return 0;
    char absolute[PATH_MAX];
    if (path[0] != '/') {
        if (!getcwd(absolute, sizeof absolute))
            return 0;
        strncat(absolute, "/", sizeof absolute - strlen(absolute) - 1);
        strncat(absolute, path, sizeof absolute - strlen(absolute) - 1);
        path = absolute;
    }
    while (*scope) {
        const char *end = strchr(scope, ':');
        size_t length = end ? (size_t)(end - scope) : strlen(scope);
        /* An empty prefix, as in "a::b", is skipped, since a comparison of length 0 would match
           every path. */
        if (length && strncmp(path, scope, length) == 0)
            return 1;
        if (!end)
            break;
        scope = end + 1;
    }
    return 0;
}

static int fd_path(int fd, char *out, size_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, out, size - 1);
    if (n < 0)
        return 0;
    /* readlink does not end its result with a NUL; the size - 1 above keeps room for this one. */
    out[n] = 0;
    return 1;
}

/* Returns the errno of the first rule that matches, or 0. For "rename@.txt$=EIO+kill" the call is
   "rename", the text ".txt" must end the path, the result is EIO and kill_next is set. An empty
   text, as in "fsync@=EIO", matches every path. */
static int rule_fails(const char *call, const char *path)
{
    const char *rules = getenv("GEO_FAULT_RULES");
    if (!rules)
        return 0;
    char copy[4096];
    /* strtok_r and the cuts below write into the string, so they work on a copy and leave the
       environment whole for the next call. */
    strncpy(copy, rules, sizeof copy - 1);
    copy[sizeof copy - 1] = 0;
    char *save = NULL;
    for (char *rule = strtok_r(copy, ";", &save); rule; rule = strtok_r(NULL, ";", &save)) {
        char *at = strchr(rule, '@');
        /* The last '=' is the separator, so the text itself may contain one. */
        char *equals = at ? strrchr(at, '=') : NULL;
        if (!at || !equals)
            continue;
        *at = 0;
        *equals = 0;
        char *text = at + 1;
        if (strcmp(rule, call) != 0)
            continue;
        size_t length = strlen(text);
        int matched;
        if (length && text[length - 1] == '$') {
            text[--length] = 0;
            size_t have = strlen(path);
            matched = have >= length && strcmp(path + have - length, text) == 0;
        } else {
            matched = strstr(path, text) != NULL;
        }
        if (matched) {
            char *plus = strchr(equals + 1, '+');
            if (plus) {
                *plus = 0;
                kill_next = strcmp(plus + 1, "kill") == 0;
            }
            return errno_named(equals + 1);
        }
    }
    return 0;
}

/* Call with the lock held, as it reads the count. The count is raised before the first check, so N
   starts at 1. */
static void kill_point(const char *when)
{
    const char *kill_at = getenv("GEO_FAULT_KILL");
    if (!kill_at)
        return;
    char *colon;
    long n = strtol(kill_at, &colon, 10);
    if (n == calls && *colon == ':' && strcmp(colon + 1, when) == 0) {
        /* The whole process at once, as a power button or kill -9 would. */
        syscall(SYS_kill, getpid(), SIGKILL);
    }
}

/* Before a call: counts and logs it, may kill; returns the errno to fail with, or 0. */
static int before(const char *call, const char *path)
{
    /* -1 rather than 0 tells after() that this call was not counted, so it must not trigger a
       kill. */
    if (inside || !in_scope(path))
        return -1;
    inside = 1;
    pthread_mutex_lock(&lock);
    ++calls;
    const char *log = getenv("GEO_FAULT_LOG");
    if (log) {
        FILE *f = fopen(log, "a");
        if (f) {
            fprintf(f, "%s %s\n", call, path);
            fclose(f);
        }
    }
    /* The log line is already written and closed here, so the log includes the call at which the
       process dies. */
    kill_point("before");
    /* Tested before rule_fails() can set it: the call that matches a "+kill" rule still returns
       its error to the program, and the next counted call dies. */
    if (kill_next)
        syscall(SYS_kill, getpid(), SIGKILL);
    int fail = rule_fails(call, path);
    pthread_mutex_unlock(&lock);
    inside = 0;
    return fail;
}

static void after(int state)
{
    if (state < 0)
        return;
    pthread_mutex_lock(&lock);
    kill_point("after");
    pthread_mutex_unlock(&lock);
}

static int before_fd(const char *call, int fd)
{
    if (inside || !getenv("GEO_FAULT_SCOPE"))
        return -1;
    char path[PATH_MAX];
    inside = 1;
    int known = fd_path(fd, path, sizeof path);
    /* Cleared before before() runs, which would otherwise take the call for the shim's own and
       return -1. */
    inside = 0;
    return known ? before(call, path) : -1;
}

#define REAL(name, ret, args) \
    static ret(*real_##name) args; \
    if (!real_##name) \
        real_##name = (ret(*) args)dlsym(RTLD_NEXT, #name)
/* A call failed by a rule returns before after(), so "N:after" does not kill at it. errno is kept
   across after(), whose own work could change it. */
#define FAIL_OR(state, expression) \
    do { \
        if ((state) > 0) { errno = (state); return -1; } \
        __typeof__(expression) result_ = (expression); \
        int saved_ = errno; after(state); errno = saved_; \
        return result_; \
    } while (0)

static mode_t mode_of(int flags, va_list list)
{
    /* The mode argument exists only with these flags. __O_TMPFILE is compared whole because a flag
       of several bits could be partly set by others. */
    return (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE ? (mode_t)va_arg(list, int) : 0;
}

int open(const char *path, int flags, ...)
{
    va_list list; va_start(list, flags); mode_t mode = mode_of(flags, list); va_end(list);
    REAL(open, int, (const char *, int, ...));
    int state = before("open", path);
    FAIL_OR(state, real_open(path, flags, mode));
}

int open64(const char *path, int flags, ...)
{
    va_list list; va_start(list, flags); mode_t mode = mode_of(flags, list); va_end(list);
    REAL(open64, int, (const char *, int, ...));
    int state = before("open", path);
    FAIL_OR(state, real_open64(path, flags, mode));
}

int openat(int dir, const char *path, int flags, ...)
{
    va_list list; va_start(list, flags); mode_t mode = mode_of(flags, list); va_end(list);
    REAL(openat, int, (int, const char *, int, ...));
    /* With a real directory descriptor the call is neither counted nor failed. */
    int state = dir == AT_FDCWD ? before("open", path) : -1;
    FAIL_OR(state, real_openat(dir, path, flags, mode));
}

int openat64(int dir, const char *path, int flags, ...)
{
    va_list list; va_start(list, flags); mode_t mode = mode_of(flags, list); va_end(list);
    REAL(openat64, int, (int, const char *, int, ...));
    int state = dir == AT_FDCWD ? before("open", path) : -1;
    FAIL_OR(state, real_openat64(dir, path, flags, mode));
}

int __open_2(const char *path, int flags)
{
    /* Goes through the wrapper above, so the call is counted once, as "open". */
    return open(path, flags);
}

int __open64_2(const char *path, int flags)
{
    return open64(path, flags);
}

ssize_t read(int fd, void *buffer, size_t size)
{
    REAL(read, ssize_t, (int, void *, size_t));
    int state = before_fd("read", fd);
    FAIL_OR(state, real_read(fd, buffer, size));
}

ssize_t write(int fd, const void *buffer, size_t size)
{
    REAL(write, ssize_t, (int, const void *, size_t));
    int state = before_fd("write", fd);
    FAIL_OR(state, real_write(fd, buffer, size));
}

int fsync(int fd)
{
    REAL(fsync, int, (int));
    int state = before_fd("fsync", fd);
    FAIL_OR(state, real_fsync(fd));
}

int fdatasync(int fd)
{
    REAL(fdatasync, int, (int));
    /* Logged and matched as "fsync", so one rule covers both ways of syncing. */
    int state = before_fd("fsync", fd);
    FAIL_OR(state, real_fdatasync(fd));
}

int rename(const char *from, const char *to)
{
    REAL(rename, int, (const char *, const char *));
    /* The destination is what counts: a rule for a rename names the final file, not the temporary
       one. */
    int state = before("rename", to);
    FAIL_OR(state, real_rename(from, to));
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    REAL(renameat, int, (int, const char *, int, const char *));
    int state = toDir == AT_FDCWD ? before("rename", to) : -1;
    FAIL_OR(state, real_renameat(fromDir, from, toDir, to));
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    REAL(renameat2, int, (int, const char *, int, const char *, unsigned int));
    int state = toDir == AT_FDCWD ? before("rename", to) : -1;
    FAIL_OR(state, real_renameat2(fromDir, from, toDir, to, flags));
}

int link(const char *from, const char *to)
{
    REAL(link, int, (const char *, const char *));
    int state = before("link", to);
    FAIL_OR(state, real_link(from, to));
}

int unlink(const char *path)
{
    REAL(unlink, int, (const char *));
    int state = before("unlink", path);
    FAIL_OR(state, real_unlink(path));
}
