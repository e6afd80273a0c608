/*
 * Reads a file through one descriptor until a read returns nothing, gathering the bytes in a local
 * string so that `text` changes only on success.
 */
#include "bridge/ReadTextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace TavoShell {

bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string& error) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat status {};
    // A folder opens for reading, and only the first read fails.
    if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        close(descriptor);
        error = "it is a folder";
        return false;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        // A signal came before any byte was read, so the read is repeated.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            // Taken before close, which may change errno.
            error = std::strerror(errno);
            close(descriptor);
            return false;
        }
        if (got == 0) {
            break;
        }
        // A read may return less than the buffer holds: 70000 bytes may come as 65536 and then
        // 4464.
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    close(descriptor);
    text = std::move(bytes);
    return true;
}

}  // namespace TavoShell
