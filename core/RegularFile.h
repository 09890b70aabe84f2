// Opening the files the programs read and keep.
//
// A path may name a named pipe, a device, a folder or a link to one of them.
// Opened as a file, a pipe without a writer waits for ever, a terminal may
// become the program's controlling terminal, and /dev/zero never ends. Every
// reader opens its files here: without waiting, never taking a terminal, and
// refusing anything but a regular file before a byte is read or written.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvath {

// An open file descriptor, closed with the handle.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    FileHandle& operator=(FileHandle&& o) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Why a file could not be opened or read.
struct FileFault {
    int Errno = 0;     // of the failed call; EISDIR for a folder; 0 for another kind of file or a size
    std::string Text;  // plain words, capitalised, no full stop: "File not found",
                       // "It is a named pipe (FIFO), not a regular file"
};

// Opens `path` with `flags` (O_RDONLY or O_RDWR, with O_CREAT and `mode` if
// the file may be made) as a regular file. Links are followed; whatever they
// end at must be a regular file. Anything else is refused before it is
// opened where it can be seen, and closed again unread when it takes the
// place of a file between the look and the open. Blocking is restored on
// the descriptor returned.
FileHandle OpenRegularFile(const std::string& path, int flags, FileFault& fault, mode_t mode = 0644);

// "It is a folder, not a file", "It is a character device, not a regular
// file", ... for a file whose st_mode is not that of a regular file.
std::string NotRegularText(mode_t mode);

// Writes all `size` bytes of `data`: at `at` when it is 0 or more, else at
// the descriptor's offset. false with errno set (ENOSPC for a write that
// wrote nothing).
bool WriteAll(int fd, const void* data, size_t size, off_t at = -1);

// Reads from fd until its end or until more than `limit` bytes have come
// (then `out` holds limit + 1 bytes); false with `err` set on a read error.
bool ReadUpTo(int fd, size_t limit, std::vector<uint8_t>& out, int& err);

// The whole of a regular file of at most `cap` bytes: a key script, a shard
// file, game.ini. A longer file is refused ("It is larger than ..."), not
// read on.
bool ReadRegularFile(const std::string& path, size_t cap, std::string& text, FileFault& fault);

// The first `limit` bytes of a regular file, whose further bytes are no
// part of it (a state file, the combination table).
bool ReadRegularFileStart(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, FileFault& fault);

// Whether `path` may be replaced by a file of the program (a rename onto
// it): true when nothing is there or a regular file itself, not a link or
// any other kind of file; otherwise false with `fault` saying what is there.
bool MayReplace(const std::string& path, FileFault& fault);

// Whether `path` itself (not a link to it) is the regular file open as fd,
// so that renaming `path` moves that file and nothing else.
bool PathIsOpenFile(const std::string& path, int fd);

}  // namespace korvath
