#include "core/Output.h"

#include <cerrno>
#include <cstring>

#include "core/FileError.h"

namespace korvath {

namespace {

std::string Reason(int err) { return err ? FileErrorText(err) : std::string("Disk read or write error"); }

}  // namespace

bool WriteAll(std::FILE* out, const std::string& text, std::string& error) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0 || std::ferror(out)) {
        error = Reason(errno);
        return false;
    }
    return true;
}

bool CloseOutput(std::FILE* out, std::string& error) {
    errno = 0;
    const bool failed = std::ferror(out) != 0;
    if (std::fclose(out) != 0 || failed) {
        error = Reason(errno);
        return false;
    }
    return true;
}

}  // namespace korvath
