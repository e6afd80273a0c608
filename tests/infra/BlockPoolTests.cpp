/*
 * Takes blocks from the pool, fills them and gives them back, to show that held blocks do not
 * overlap and that a returned block is used again. The sizes run from one byte to past the largest
 * pooled size, so requests beyond that limit are covered too. A block is given back with the size
 * it was taken with.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BlockPool.h"

namespace {

using namespace ZELCommandsNamespace;

TEST(BlockPool, BlocksOfEverySizeAreWholeAndDistinctWhileHeld) {
    // Twice over, so that the second round runs on blocks given back.
    for (int round = 0; round < 2; ++round) {
        std::vector<unsigned char*> blocks;
        for (std::size_t size = 1; size <= block_pool::kLargestPooledSize + 64; ++size) {
            auto* block = static_cast<unsigned char*>(block_pool::Take(size));
            // Each block is filled with the low byte of its size, so 257 writes 1. Checking only
            // after all are taken exposes a block that a later one overwrote.
            std::memset(block, static_cast<int>(size & 0xFF), size);
            blocks.push_back(block);
        }
        for (std::size_t size = 1; size <= blocks.size(); ++size) {
            const unsigned char* block = blocks[size - 1];
            for (std::size_t i = 0; i < size; ++i) {
                ASSERT_EQ(block[i], size & 0xFF) << "block of " << size << " bytes, byte " << i;
            }
        }
        for (std::size_t size = 1; size <= blocks.size(); ++size) {
            block_pool::Give(blocks[size - 1], size);
        }
    }
}

TEST(BlockPool, ABlockGivenBackServesTheNextOfItsSize) {
    void* first = block_pool::Take(40);
    block_pool::Give(first, 40);
    void* again = block_pool::Take(33);  // rounds up to the same size
    EXPECT_EQ(again, first);
    block_pool::Give(again, 33);
    block_pool::Give(nullptr, 40);  // harmless, as delete of nullptr
}

}  // namespace
