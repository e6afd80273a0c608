#pragma once

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

namespace TavoCoreTest {

// While it lives, the process's file permission checks hold for it even
// when it runs as root: the capabilities that bypass them are out of its
// effective set (and stay permitted, so they come back).
class PermissionChecksHeld {
  public:
    PermissionChecksHeld() {
        if (syscall(SYS_capget, &header_, saved_) != 0) {
            return;
        }
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            lowered[capability / 32].effective &= ~(1u << (capability % 32));
        }
        lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~PermissionChecksHeld() {
        if (lowered_) {
            syscall(SYS_capset, &header_, saved_);
        }
    }
    PermissionChecksHeld(const PermissionChecksHeld&) = delete;
    PermissionChecksHeld& operator=(const PermissionChecksHeld&) = delete;

    bool Held() const { return lowered_ || geteuid() != 0; }

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

// Holds the process's file-size limit at `bytes` while it lives; past it a
// write fails with EFBIG, as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace TavoCoreTest
