#pragma once

#include <assimp/IOSystem.hpp>

#include <string>
#include <vector>

namespace TavoHost {

// The file access handed to a scene writer. Every stream it opens for
// writing checks each write, the flush, the flush to disk and the close; the
// first failure is kept, with the file it happened to. The library's writers
// ignore what a write answers, so the failure is looked at once they return.
class CheckedIOSystem : public Assimp::IOSystem {
  public:
    bool Exists(const char* file) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* file, const char* mode) override;
    void Close(Assimp::IOStream* stream) override;

    bool Failed() const { return !failedFile_.empty(); }
    const std::string& FailedFile() const { return failedFile_; }
    int FailureErrorNumber() const { return failureErrorNumber_; }
    // Called by the streams.
    void RecordFailure(const std::string& file, int errorNumber);

  private:
    std::string failedFile_;
    int failureErrorNumber_ = 0;
};

}  // namespace TavoHost
