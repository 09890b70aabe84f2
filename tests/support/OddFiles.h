// Paths that are not regular files, for the readers that must refuse them:
// a named pipe with no writer (opened as a file it waits for ever), a
// folder, a character device like /dev/zero (it never ends), and links to
// a pipe and to a device.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace korvath::test {

struct OddFile {
    std::string Kind;  // for messages
    std::string Path;
    std::string Says;  // what the refusal says about it
};

// Makes the odd files in `dir`, each named after its kind with `suffix`; a
// device node is left out where the user may not make one.
inline std::vector<OddFile> MakeOddFiles(const std::string& dir, const std::string& suffix = "") {
    std::vector<OddFile> files;
    const std::string fifo = dir + "/fifo" + suffix;
    if (mkfifo(fifo.c_str(), 0644) == 0) {
        files.push_back({"a named pipe", fifo, "named pipe (FIFO), not a regular file"});
        const std::string link = dir + "/link-to-fifo" + suffix;
        if (symlink(fifo.c_str(), link.c_str()) == 0)
            files.push_back({"a link to a named pipe", link, "named pipe (FIFO), not a regular file"});
    }
    const std::string folder = dir + "/folder" + suffix;
    if (mkdir(folder.c_str(), 0755) == 0) files.push_back({"a folder", folder, "It is a folder, not a file"});
    const std::string zero = dir + "/zero" + suffix;  // the numbers of /dev/zero
    if (mknod(zero.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0) {
        files.push_back({"a character device", zero, "character device, not a regular file"});
        const std::string link = dir + "/link-to-zero" + suffix;
        if (symlink(zero.c_str(), link.c_str()) == 0)
            files.push_back({"a link to a character device", link, "character device, not a regular file"});
    }
    return files;
}

// The file at `path` is still what it was: the same kind, not replaced.
inline bool SameNode(const std::string& path, const struct stat& before) {
    struct stat now {};
    return lstat(path.c_str(), &now) == 0 && now.st_ino == before.st_ino && now.st_mode == before.st_mode &&
           now.st_rdev == before.st_rdev;
}

}  // namespace korvath::test
