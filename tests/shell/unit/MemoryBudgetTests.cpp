// Linked with the program's replaced allocation functions, so that every
// C++ allocation of this test counts as it does in the shell.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/DuktapeEngine.h"
#include "memory/MemoryBudget.h"

namespace TavoShellTest {
namespace {

namespace MemoryBudget = TavoShell::MemoryBudget;
constexpr std::size_t kMegabyte = 1024 * 1024;

// A limit of `headroom` above what is held now, lifted again at the end.
class MemoryBudgetTest : public ::testing::Test {
  protected:
    // A memory checker that brings allocation functions of its own takes
    // over from the program's, and then new counts nothing.
    static bool NewCounts() {
        const std::size_t before = MemoryBudget::InUse();
        const auto probe = std::make_unique<char[]>(4096);
        return MemoryBudget::InUse() != before;
    }
    void Limit(std::size_t headroom) { MemoryBudget::SetLimit(MemoryBudget::InUse() + headroom); }
    void TearDown() override { MemoryBudget::SetLimit(0); }
};

TEST_F(MemoryBudgetTest, AnAllocationPastTheLimitThrowsAClearTextAndTheNextOneWorks) {
    if (!NewCounts()) {
        GTEST_SKIP() << "the program's allocation functions are not in use";
    }
    Limit(64 * kMegabyte);
    std::vector<double> values;
    try {
        values.reserve(16 * kMegabyte);  // 128 MB
        FAIL() << "the reservation passed the limit";
    } catch (const std::bad_alloc& error) {
        EXPECT_NE(dynamic_cast<const TavoShell::MemoryLimitReached*>(&error), nullptr);
        EXPECT_EQ(std::string(error.what()).rfind("out of memory (the memory limit is ", 0), 0u)
            << error.what();
    }
    values.reserve(kMegabyte);  // 8 MB fit
    EXPECT_GE(values.capacity(), kMegabyte);
    EXPECT_EQ(new (std::nothrow) char[100 * kMegabyte], nullptr);
}

// Pages the shell maps and uses in place (a read model's arrays) count as
// blocks do: what they hold leaves less for allocations, up to the limit.
TEST_F(MemoryBudgetTest, HeldPagesCountAgainstTheLimitUntilReleased) {
    const std::size_t before = MemoryBudget::InUse();
    Limit(64 * kMegabyte);
    EXPECT_TRUE(MemoryBudget::Hold(48 * kMegabyte));
    EXPECT_EQ(MemoryBudget::InUse(), before + 48 * kMegabyte);
    EXPECT_FALSE(MemoryBudget::Hold(32 * kMegabyte));
    EXPECT_EQ(MemoryBudget::InUse(), before + 48 * kMegabyte);
    if (NewCounts()) {
        EXPECT_EQ(new (std::nothrow) char[32 * kMegabyte], nullptr);
    }
    MemoryBudget::Release(48 * kMegabyte);
    EXPECT_EQ(MemoryBudget::InUse(), before);
    EXPECT_TRUE(MemoryBudget::Hold(32 * kMegabyte));
    MemoryBudget::Release(32 * kMegabyte);
}

TEST_F(MemoryBudgetTest, EveryFormOfNewGivesBackWhatItTook) {
    if (!NewCounts()) {
        GTEST_SKIP() << "the program's allocation functions are not in use";
    }
    const std::size_t before = MemoryBudget::InUse();
    struct alignas(256) Aligned {
        char bytes[1000];
    };
    {
        auto plain = std::make_unique<char[]>(100000);
        auto aligned = std::make_unique<Aligned[]>(50);
        auto single = std::make_unique<Aligned>();
        std::unique_ptr<int> nothrow(new (std::nothrow) int(5));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned.get()) % 256, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(single.get()) % 256, 0u);
        EXPECT_GE(MemoryBudget::InUse(), before + 100000 + 50 * sizeof(Aligned));
    }
    EXPECT_EQ(MemoryBudget::InUse(), before);
}

TEST_F(MemoryBudgetTest, TheCFamilyCountsGrowthAndKeepsABlockItCannotGrow) {
    const std::size_t before = MemoryBudget::InUse();
    Limit(4 * kMegabyte);
    void* block = MemoryBudget::Allocate(1000);
    ASSERT_NE(block, nullptr);
    std::memset(block, 'x', 1000);
    EXPECT_EQ(MemoryBudget::Reallocate(block, 8 * kMegabyte), nullptr);
    EXPECT_EQ(static_cast<char*>(block)[999], 'x') << "a failed growth keeps the old block";
    void* grown = MemoryBudget::Reallocate(block, 2 * kMegabyte);
    ASSERT_NE(grown, nullptr);
    EXPECT_GE(MemoryBudget::InUse(), before + 2 * kMegabyte);
    EXPECT_EQ(MemoryBudget::Allocate(3 * kMegabyte), nullptr);
    EXPECT_EQ(MemoryBudget::Reallocate(grown, 0), nullptr);
    EXPECT_EQ(MemoryBudget::InUse(), before);
}

TEST_F(MemoryBudgetTest, AnEngineMadeUnderTheLimitFailsItsScriptNotTheProgram) {
    Limit(32 * kMegabyte);
    TavoShell::DuktapeEngine engine;
    EXPECT_FALSE(
        engine.RunScript(L"var s = 'x'; for (var i = 0; i < 40; i++) s = s + s;", L"big.js"));
    EXPECT_EQ(engine.GetLastErrorMessage(), L"big.js:1: Error: alloc failed");
    EXPECT_TRUE(engine.RunScript(L"var small = 'x'.repeat(1000);", L"small.js"));
}

}  // namespace
}  // namespace TavoShellTest
