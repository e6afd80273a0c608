/*
 * Calls write() on what remains of a buffer until nothing is left or a call fails for good.
 */
#include "DescriptorWrite.h"

#include <unistd.h>

#include <cerrno>

namespace TavoHost {

int WriteAll(int fd, const void* bytes, std::size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(fd, at, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A return of 0 sets no errno, and a stale 0 there would read as success.
            return written < 0 ? errno : ENOSPC;
        }
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace TavoHost
