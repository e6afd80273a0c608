#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Brennic/AScriptEngine.h"
#include "HeadlessCore.h"
#include "HeadlessSession.h"
#include "SceneWriter.h"
#include "TavoCore/Controller.h"

namespace TavoCoreTest {

namespace fs = std::filesystem;

// A folder of its own for one test, removed with everything in it.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& Path() const { return path_; }
    // Writes `bytes` to the file `name` in the folder; answers its UTF-16 path.
    std::wstring Write(const std::string& name, const std::string& bytes) const;
    // The UTF-16 path of `name` in the folder, without creating anything.
    std::wstring Name(const std::string& name) const;
    // The names of the entries in the folder, sorted.
    std::vector<std::string> Entries() const;

  private:
    fs::path path_;
};

std::wstring Wide(const fs::path& path);
// A UTF-16 text as UTF-8, for failure messages.
std::string Narrow(const std::wstring& text);
// The core's answer as the tests read it: true, or false with its text in
// UTF-16 in `error`.
bool Answered(const TavoHost::Expected<void>& result, std::wstring& error);
// WriteScene of the file named `fileName`, answered as Answered does.
bool WriteSceneAs(const aiScene& scene, unsigned kinds, const std::wstring& fileName,
                  std::wstring& error,
                  const TavoHost::WriteOptions& options = TavoHost::WriteOptions());
std::string ReadBytes(const fs::path& path);
void WriteBytes(const fs::path& path, const std::string& bytes);
// The names of the entries in `folder`, sorted.
std::vector<std::string> EntriesOf(const fs::path& folder);
// The permission bits of what is at `path` (a link's own), 0 when nothing is.
mode_t ModeOf(const fs::path& path);
// The permission bits a new file gets under the process's umask.
mode_t ModeOfNewFile();
// A file kept under tests/core/data.
std::wstring DataFile(const std::string& name);

// Small files in the formats the tests read.
extern const char* const kTriangleObj;
extern const char* const kSquareObj;  // two triangles, 2 x 2 in the XY plane around (5, 5, 0)
extern const char* const kLinesObj;
extern const char* const kPointsObj;

// Records the kinds of the events it receives.
class EventRecorder : public TavoCore::IControllerListener {
  public:
    void OnControllerEvent(TavoCore::ControllerEvent* event) override {
        kinds.push_back(event != nullptr ? event->GetKind() : -1);
    }
    std::vector<int> kinds;
};

// A script engine that records what it runs and answers as told.
class ScriptedEngine : public Brennic::AScriptEngine {
  public:
    std::string GetVersion() override { return "scripted 1.0"; }
    bool RunScript(std::wstring script, std::wstring sourceName) override {
        runs.emplace_back(std::move(script), std::move(sourceName));
        return succeed;
    }
    std::wstring GetLastErrorMessage() override { return lastError; }

    bool succeed = true;
    std::wstring lastError;
    std::vector<std::pair<std::wstring, std::wstring>> runs;
};

// A headless core with its session at hand and a scratch folder.
class CoreTest : public ::testing::Test {
  protected:
    TavoHost::HeadlessSession& Session() {
        return dynamic_cast<TavoHost::HeadlessSession&>(core.GetSession());
    }
    // Loads `file`, failing the test when the load fails.
    void Load(const std::wstring& file, bool open = true);
    bool TryLoad(const std::wstring& file, bool open, std::wstring& error,
                 std::vector<std::wstring>& warnings);

    TavoHost::HeadlessCore core;
    ScratchFolder folder;
};

}  // namespace TavoCoreTest
