#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ShellProcess.h"

namespace {

// A library whose marker is missing or does not answer 1 is refused before
// its factory runs, with status 2 and a text that says why.
TEST(ModuleMarkerTest, ALibraryWithoutTheRightAnswerIsRefusedBeforeItsFactory) {
    struct Case {
        const char* library;
        std::string reason;
    };
    const std::string marker = "VARNOK_QUANDER_KWXV_INTERNAL_AppScriptStrongCommands";
    const Case cases[] = {
        {TAVO_FAKE_MODULE_ANSWERING_0, "the module marker " + marker + " answered 0, not 1"},
        {TAVO_FAKE_MODULE_ANSWERING_2, "the module marker " + marker + " answered 2, not 1"},
        {TAVO_FAKE_MODULE_WITHOUT_MARKER, "no module marker " + marker + ": "},
    };
    // The runner keeps the program's output in files of the folder it runs in.
    std::string folder = (std::filesystem::temp_directory_path() / "tavo-marker-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        const TavoHostile::ProcessResult run = TavoHostile::RunProcess(
            TAVO_SHELL_PATH, {"--module", c.library, "-e", "print('ran')"}, folder, 30);
        ASSERT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        const std::string prefix =
            std::string("tavo-shell: cannot load module ") + c.library + ": " + c.reason;
        EXPECT_EQ(run.err.substr(0, prefix.size()), prefix) << run.err;
        EXPECT_EQ(run.err.find("factory ran"), std::string::npos) << run.err;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
