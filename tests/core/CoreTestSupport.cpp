/*
 * Holds the small OBJ texts, the scratch folder and the file, text and loading helpers that the
 * core tests share. Paths pass between the tests and the core as UTF-16 wide strings, while the
 * file system calls here take fs::path, so most helpers convert on the way in or out. Failures of
 * the core come back as false plus a text.
 */
#include "CoreTestSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "TextEncoding.h"

namespace TavoCoreTest {

// OBJ counts vertices from 1, so `f 1 2 3` takes the first three.
const char* const kTriangleObj =
    "v 0 0 0\n"
    "v 1 0 0\n"
    "v 0 1 0\n"
    "f 1 2 3\n";

const char* const kSquareObj =
    "v 4 4 0\n"
    "v 6 4 0\n"
    "v 6 6 0\n"
    "v 4 6 0\n"
    "f 1 2 3\n"
    "f 1 3 4\n";

const char* const kLinesObj =
    "v 0 0 0\n"
    "v 1 0 0\n"
    "v 1 1 0\n"
    "l 1 2 3\n";

const char* const kPointsObj =
    "v 0 0 0\n"
    "v 1 0 0\n"
    "v 0 1 0\n"
    "p 1 2 3\n";

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "tavo-core-test-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so `pattern` has to be writable and holds the
    // real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch folder");
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The overload with an error code is used because a destructor must not throw.
    fs::remove_all(path_, ignored);
}

std::wstring ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
    const fs::path path = path_ / fs::u8path(name);
    WriteBytes(path, bytes);
    return Wide(path);
}

std::wstring ScratchFolder::Name(const std::string& name) const {
    return Wide(path_ / fs::u8path(name));
}

std::vector<std::string> ScratchFolder::Entries() const {
    return EntriesOf(path_);
}

std::vector<std::string> EntriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().u8string());
    }
    // A directory iterator gives no fixed order, so tests could not compare the list unsorted.
    std::sort(names.begin(), names.end());
    return names;
}

bool Answered(const TavoHost::Expected<void>& result, std::wstring& error) {
    // On success `error` is left as it was, so a text from an earlier failure can still be in it.
    if (!result) {
        error = TavoCore::Utf8ToUtf16(result.failure().text);
    }
    return static_cast<bool>(result);
}

bool WriteSceneAs(const aiScene& scene, unsigned kinds, const std::wstring& fileName,
                  std::wstring& error, const TavoHost::WriteOptions& options) {
    return Answered(TavoHost::WriteScene(scene, kinds, TavoCore::Utf16ToUtf8(fileName), options),
                    error);
}

std::wstring Wide(const fs::path& path) {
    return TavoCore::Utf8ToUtf16(path.u8string());
}

std::string Narrow(const std::wstring& text) {
    return TavoCore::Utf16ToUtf8(text);
}

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    // lstat looks at a link itself, not its target. The mask drops the file type and keeps the
    // permission bits.
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

mode_t ModeOfNewFile() {
    // The umask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // answer is 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string ReadBytes(const fs::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::wstring DataFile(const std::string& name) {
    return Wide(fs::path(TAVO_CORE_TEST_DATA) / name);
}

void CoreTest::Load(const std::wstring& file, bool open) {
    std::wstring error;
    std::vector<std::wstring> warnings;
    // ASSERT_TRUE returns from this function only; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(TryLoad(file, open, error, warnings)) << TavoCore::Utf16ToUtf8(error);
}

bool CoreTest::TryLoad(const std::wstring& file, bool open, std::wstring& error,
                       std::vector<std::wstring>& warnings) {
    return core.GetSession().LoadFile(file, error, open, warnings);
}

}  // namespace TavoCoreTest
