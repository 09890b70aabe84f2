#include "core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/FileError.h"

namespace korvath {

FileHandle& FileHandle::operator=(FileHandle&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

std::string NotRegularText(mode_t mode) {
    if (S_ISDIR(mode)) return "It is a folder, not a file";
    if (S_ISFIFO(mode)) return "It is a named pipe (FIFO), not a regular file";
    if (S_ISCHR(mode)) return "It is a character device, not a regular file";
    if (S_ISBLK(mode)) return "It is a block device (a disk), not a regular file";
    if (S_ISSOCK(mode)) return "It is a socket, not a regular file";
    if (S_ISLNK(mode)) return "It is a symbolic link, not a regular file";
    return "It is not a regular file";
}

namespace {

void SetFault(FileFault& fault, int err) {
    fault.Errno = err;
    fault.Text = FileErrorText(err);
}

void SetKind(FileFault& fault, mode_t mode) {
    fault.Errno = S_ISDIR(mode) ? EISDIR : 0;
    fault.Text = NotRegularText(mode);
}

}  // namespace

FileHandle OpenRegularFile(const std::string& path, int flags, FileFault& fault, mode_t mode) {
    fault = FileFault{};
    // A look first, so that a device is not even opened (opening some has
    // effects of its own); the check after the open is the one that counts.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        SetKind(fault, st.st_mode);
        return FileHandle();
    }
    FileHandle f(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
    if (!f) {
        SetFault(fault, errno);
        return f;
    }
    if (::fstat(f.Get(), &st) != 0) {
        SetFault(fault, errno);
        return FileHandle();
    }
    if (!S_ISREG(st.st_mode)) {
        SetKind(fault, st.st_mode);
        return FileHandle();
    }
    const int fl = ::fcntl(f.Get(), F_GETFL);
    if (fl < 0 || ::fcntl(f.Get(), F_SETFL, fl & ~O_NONBLOCK) != 0) {
        SetFault(fault, errno);
        return FileHandle();
    }
    return f;
}

bool WriteAll(int fd, const void* data, size_t size, off_t at) {
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = at >= 0 ? ::pwrite(fd, bytes + done, size - done, at + static_cast<off_t>(done))
                                  : ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadUpTo(int fd, size_t limit, std::vector<uint8_t>& out, int& err) {
    out.clear();
    uint8_t buffer[65536];
    while (out.size() <= limit) {
        const size_t want = std::min(sizeof buffer, limit + 1 - out.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return true;
}

bool ReadRegularFileStart(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, FileFault& fault) {
    bytes.clear();
    const FileHandle f = OpenRegularFile(path, O_RDONLY, fault);
    if (!f) return false;
    int err = 0;
    if (!ReadUpTo(f.Get(), limit, bytes, err)) {
        SetFault(fault, err);
        return false;
    }
    if (bytes.size() > limit) bytes.resize(limit);
    return true;
}

bool ReadRegularFile(const std::string& path, size_t cap, std::string& text, FileFault& fault) {
    text.clear();
    const FileHandle f = OpenRegularFile(path, O_RDONLY, fault);
    if (!f) return false;
    struct stat st {};
    std::vector<uint8_t> bytes;
    int err = 0;
    // The size first, so that a huge file is refused unread.
    const bool tooLarge = ::fstat(f.Get(), &st) == 0 && static_cast<uintmax_t>(st.st_size) > cap;
    if (!tooLarge && !ReadUpTo(f.Get(), cap, bytes, err)) {
        SetFault(fault, err);
        return false;
    }
    if (tooLarge || bytes.size() > cap) {
        fault.Errno = 0;
        fault.Text = "It is larger than " + std::to_string(cap) + " bytes, far more than such a file holds";
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

bool MayReplace(const std::string& path, FileFault& fault) {
    fault = FileFault{};
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        SetFault(fault, errno);
        return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    SetKind(fault, st.st_mode);
    return false;
}

bool PathIsOpenFile(const std::string& path, int fd) {
    struct stat named {}, open {};
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && S_ISREG(named.st_mode) &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

}  // namespace korvath
