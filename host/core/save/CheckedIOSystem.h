#pragma once

#include <assimp/IOSystem.hpp>

#include <string>
#include <vector>

namespace TavoHost {

// The file access handed to a scene writer. Every stream it opens for
// writing checks each write, the flush, the close and, in SyncWritten, the
// flush to disk; the first failure is kept, with the file it happened to.
// The library's writers ignore what a write answers, so the failure is
// looked at once they return.
class CheckedIOSystem : public Assimp::IOSystem {
  public:
    CheckedIOSystem() = default;
    CheckedIOSystem(const CheckedIOSystem&) = delete;
    CheckedIOSystem& operator=(const CheckedIOSystem&) = delete;
    ~CheckedIOSystem() override;

    bool Exists(const char* file) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* file, const char* mode) override;
    void Close(Assimp::IOStream* stream) override;

    bool Failed() const { return !failedFile_.empty(); }
    const std::string& FailedFile() const { return failedFile_; }
    int FailureErrorNumber() const { return failureErrorNumber_; }
    // A file written and closed has started on its way to the disk; this
    // waits until every such file is there, so that the save's read-back
    // runs while the disk writes. A file that cannot be flushed to it is a
    // failure like any other.
    void SyncWritten();

    // Called by the streams.
    void RecordFailure(const std::string& file, int errorNumber);
    // A descriptor of a file written, of its own, for SyncWritten.
    void SyncLater(int fd, const std::string& file);

  private:
    // Waits for the file's flush to disk, then closes the descriptor.
    void SyncAndClose(int fd, const std::string& file);

    struct Unsynced {
        int fd;
        std::string file;
    };
    std::vector<Unsynced> unsynced_;
    std::string failedFile_;
    int failureErrorNumber_ = 0;
};

}  // namespace TavoHost
