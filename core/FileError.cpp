#include "core/FileError.h"

#include <cerrno>
#include <cstring>

namespace korvath {

std::string FileErrorText(int err) {
    switch (err) {
        case EACCES:
        case EPERM: return "File access denied";
        case ENOSPC:
        case EDQUOT: return "Disk full";
        case EROFS: return "The disk is write-protected";
        case EISDIR: return "It is a folder, not a file";
        case ENOENT: return "File not found";
        case ENOTDIR: return "Path not found";
        case EIO: return "Disk read or write error";
        case EMFILE:
        case ENFILE: return "Too many open files";
        case EBUSY:
        case ETXTBSY: return "The file is in use by another program";
        case ENAMETOOLONG: return "File name too long";
        default: return std::strerror(err);
    }
}

}  // namespace korvath
