#include "tools/audit/Restore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/FileError.h"
#include "core/RegularFile.h"
#include "tools/audit/AuditReport.h"

namespace korvath::audit_tool {

namespace {

// Closes a descriptor when it goes.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

bool ReadWhole(int fd, std::vector<char>& bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

}  // namespace

bool RestoreStateFile(const std::string& from, const std::string& to, std::string& error) {
    const size_t slash = to.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : to.substr(0, slash);
    const std::string name = slash == std::string::npos ? to : to.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        error = to + " names a folder, not the state file; give the file, e.g. /var/lib/korvath/korvath.state";
        return false;
    }

    AuditReport report;
    std::string why;
    if (!ReadAuditReport(from, report, why)) {
        error = "not restored: " + why;
        return false;
    }
    std::vector<char> bytes;
    {
        Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat st {};
        if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode) || !ReadWhole(in.fd, bytes)) {
            error = from + ": cannot be read (" +
                    (in.fd >= 0 && !S_ISREG(st.st_mode) ? std::string("not a file") : FileErrorText(errno)) +
                    "); give the kept state file to restore";
            return false;
        }
    }

    Fd folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat owner {};
    if (folder.fd < 0 || ::fstat(folder.fd, &owner) != 0) {
        error = "the state folder " + dir + " cannot be opened (" + FileErrorText(errno) +
                "); for the kiosk, start the service once (systemctl start korvath-kiosk) so that it makes the "
                "folder, stop it, and restore then";
        return false;
    }

    // The game's file, when there is one: it must be a plain file, and no
    // game may hold it. Its lock is kept until the new file is in place.
    Fd current(::openat(folder.fd, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (current.fd < 0 && errno != ENOENT) {
        error = to + ": cannot be opened (" + FileErrorText(errno) +
                "); it must be the state file itself: move away what is there, then restore again";
        return false;
    }
    if (current.fd >= 0) {
        struct stat st {};
        if (::fstat(current.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            error = to + " is not a plain file; move it away, then restore again";
            return false;
        }
        if (::flock(current.fd, LOCK_EX | LOCK_NB) != 0) {
            error = to + " is in use by a running game; stop it first (for the kiosk: systemctl stop "
                         "korvath-kiosk), then restore again";
            return false;
        }
    }

    // The copy, beside the file, under a name of its own.
    std::string tempName;
    Fd temp(-1);
    for (int n = 0; n < 100 && temp.fd < 0; ++n) {
        tempName = "." + name + ".restore-" + std::to_string(::getpid()) + "-" + std::to_string(n);
        temp.fd = ::openat(folder.fd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (temp.fd < 0 && errno != EEXIST) break;
    }
    if (temp.fd < 0) {
        error = "cannot write in the state folder " + dir + " (" + FileErrorText(errno) + "); run this as root";
        return false;
    }
    const auto abandon = [&](const std::string& what) {
        ::unlinkat(folder.fd, tempName.c_str(), 0);
        error = what;
        return false;
    };
    if (!WriteAll(temp.fd, bytes.data(), bytes.size()) || ::fsync(temp.fd) != 0)
        return abandon("cannot write the copy in " + dir + " (" + FileErrorText(errno) + "); free some space");
    // The folder's owner gets the file: the game runs as that user.
    if ((owner.st_uid != ::geteuid() || owner.st_gid != ::getegid()) &&
        ::fchown(temp.fd, owner.st_uid, owner.st_gid) != 0)
        return abandon("cannot give the copy to the owner of " + dir + " (" + FileErrorText(errno) +
                       "); run this as root");
    if (::fchmod(temp.fd, 0600) != 0)
        return abandon("cannot make the copy private (" + FileErrorText(errno) + ")");

    // The copy too, as the game will read it.
    if (!ReadAuditReport(dir + "/" + tempName, report, why))
        return abandon("not restored: " + from + " changed while it was copied; try again");

    if (::renameat(folder.fd, tempName.c_str(), folder.fd, name.c_str()) != 0)
        return abandon("cannot put the copy in place of " + to + " (" + FileErrorText(errno) + ")");
    ::fsync(folder.fd);
    return true;
}

}  // namespace korvath::audit_tool
