#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>

#include "MappedFile.h"

namespace {

namespace fs = std::filesystem;

fs::path TemporaryFile(const std::string& name, const std::string& bytes) {
    fs::path path = fs::temp_directory_path() / (name + "." + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(MappedFile, HoldsTheFilesBytes) {
    for (const std::string& bytes :
         {std::string(), std::string("ply\n"), std::string(1 << 20, '\0')}) {
        fs::path path = TemporaryFile("mapped", bytes);
        TavoHost::Expected<TavoHost::MappedFile> file = TavoHost::MappedFile::Open(path);
        ASSERT_TRUE(file) << file.failure().text;
        EXPECT_EQ(file->Bytes(), bytes);
        fs::remove(path);
    }
}

// Released pages are dropped from the process, not from the file: read
// again, they hold the file's bytes, also after a release that went back or
// beyond the end.
TEST(MappedFile, ReleasedPagesReadBackAsTheFilesBytes) {
    std::string bytes(3 * 65536 + 123, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('a' + i * 7 % 26);
    fs::path path = TemporaryFile("released", bytes);
    TavoHost::Expected<TavoHost::MappedFile> file = TavoHost::MappedFile::Open(path);
    ASSERT_TRUE(file) << file.failure().text;
    EXPECT_EQ(file->Bytes(), bytes);
    for (const std::size_t end : {std::size_t(65536 + 5), std::size_t(10), bytes.size() + 4096}) {
        file->Release(end);
        EXPECT_EQ(file->Bytes(), bytes) << end;
    }
    fs::remove(path);
}

// The kilobytes of the mapping that starts at `start` that are in this
// process's memory, as the system counts them.
long ResidentKilobytes(const void* start) {
    std::ifstream maps("/proc/self/smaps");
    const unsigned long wanted = reinterpret_cast<unsigned long>(start);
    bool inMapping = false;
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long from = 0;
        unsigned long to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) {
            inMapping = from == wanted;
        } else if (inMapping && line.rfind("Rss:", 0) == 0) {
            return std::stol(line.substr(4));
        }
    }
    return -1;
}

long Touched(std::string_view bytes) {
    long sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4096)
        sum += bytes[i];
    return sum;
}

// A second pass over the bytes, started again from the front, drops its
// pages as the first one did.
TEST(MappedFile, ASecondPassFromTheFrontIsReleasedToo) {
    const std::string bytes(1 << 20, 'x');
    fs::path path = TemporaryFile("second-pass", bytes);
    TavoHost::Expected<TavoHost::MappedFile> file = TavoHost::MappedFile::Open(path);
    ASSERT_TRUE(file) << file.failure().text;
    const void* start = file->Bytes().data();
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(Touched(file->Bytes()), long('x') * 256);
        EXPECT_EQ(ResidentKilobytes(start), 1024) << pass;
        file->Release(bytes.size() / 2);
        file->Release(bytes.size());
        EXPECT_EQ(ResidentKilobytes(start), 0) << pass;
    }
    fs::remove(path);
}

TEST(MappedFile, FailsWithTheReasonAndItsNumber) {
    TavoHost::Expected<TavoHost::MappedFile> missing =
        TavoHost::MappedFile::Open("/nonexistent/a.ply");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().errorNumber, ENOENT);
    EXPECT_EQ(missing.failure().text, "Cannot open the file: No such file or directory.");

    TavoHost::Expected<TavoHost::MappedFile> folder = TavoHost::MappedFile::Open("/tmp");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.failure().text, "It is not a regular file.");

    // A FIFO with no writer is refused at once instead of waiting for one.
    fs::path fifo = fs::temp_directory_path() / ("mapped-fifo." + std::to_string(::getpid()));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TavoHost::Expected<TavoHost::MappedFile> pipe = TavoHost::MappedFile::Open(fifo);
    fs::remove(fifo);
    ASSERT_FALSE(pipe);
    EXPECT_EQ(pipe.failure().text, "It is not a regular file.");
}

}  // namespace
