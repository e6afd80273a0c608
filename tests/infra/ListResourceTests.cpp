/*
 * Checks the shared memory resource behind lists: that it hands a dropped block out again, honours
 * the requested alignment and is a single object equal only to itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory_resource>
#include <string>
#include <vector>

#include "ListResource.h"

namespace {

using ZELCommandsNamespace::ListResource;

TEST(ListResource, AListDroppedGivesItsBlockToTheNextListOfItsSize) {
    // Kept only to compare addresses; the list that owned the block is gone by then.
    const void* first = nullptr;
    {
        std::pmr::vector<std::string> names(ListResource());
        // Reserving allocates one block for four strings without making any, so both lists ask for
        // the same size.
        names.reserve(4);
        first = names.data();
    }
    std::pmr::vector<std::string> again(ListResource());
    again.reserve(4);
    EXPECT_EQ(again.data(), first);
}

TEST(ListResource, KeepsTheAlignmentItIsAskedFor) {
    std::pmr::memory_resource* resource = ListResource();
    // Includes alignments above that of max_align_t, which a plain operator new does not promise.
    for (const std::size_t alignment :
         {std::size_t{8}, alignof(std::max_align_t), std::size_t{64}, std::size_t{256}}) {
        for (const std::size_t bytes : {std::size_t{1}, std::size_t{96}, std::size_t{4096}}) {
            void* block = resource->allocate(bytes, alignment);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u)
                << bytes << " bytes aligned to " << alignment;
            resource->deallocate(block, bytes, alignment);
        }
    }
}

TEST(ListResource, IsOneResourceThatEqualsOnlyItself) {
    EXPECT_EQ(ListResource(), ListResource());
    EXPECT_TRUE(ListResource()->is_equal(*ListResource()));
    EXPECT_FALSE(ListResource()->is_equal(*std::pmr::new_delete_resource()));
}

}  // namespace
