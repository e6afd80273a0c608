#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CompactArray.h"

namespace TavoCoreTest {
namespace {

using TavoHost::CompactArray;

// Values in place, kept by a keeper whose end is seen.
struct Placed {
    std::vector<float> pages{1, 2, 3, 4};
    std::shared_ptr<bool> ended = std::make_shared<bool>(false);
    CompactArray<float> Array() {
        std::shared_ptr<bool> flag = ended;
        std::shared_ptr<void> keeper(pages.data(), [flag](void*) { *flag = true; });
        return CompactArray<float>::InPlace(pages.data(), pages.size(), std::move(keeper));
    }
};

TEST(CompactArray, ValuesInPlaceAreUsedAndChangedWhereTheyLie) {
    Placed placed;
    {
        CompactArray<float> array = placed.Array();
        EXPECT_TRUE(array.IsInPlace());
        EXPECT_EQ(array.data(), placed.pages.data());
        EXPECT_EQ(array, (CompactArray<float>{1, 2, 3, 4}));
        array[1] = 20;
        EXPECT_EQ(placed.pages[1], 20);
        CompactArray<float> moved = std::move(array);
        EXPECT_TRUE(moved.IsInPlace());
        EXPECT_TRUE(array.empty());
        EXPECT_FALSE(*placed.ended);
    }
    EXPECT_TRUE(*placed.ended);
}

// Whatever changes the length moves the values to a vector of the array's
// own first, the pages untouched and let go of; a value given from the
// array itself is taken before that.
TEST(CompactArray, ChangingTheLengthOfValuesInPlaceMovesThemToItsOwn) {
    using Change = void (*)(CompactArray<float>&);
    const struct {
        const char* what;
        Change change;
        std::vector<float> after;
    } cases[] = {
        {"push_back of its own value",
         [](CompactArray<float>& a) { a.push_back(a[0]); },
         {1, 2, 3, 4, 1}},
        {"resize with its own value",
         [](CompactArray<float>& a) { a.resize(6, a[3]); },
         {1, 2, 3, 4, 4, 4}},
        {"shorter", [](CompactArray<float>& a) { a.resize(2); }, {1, 2}},
        {"assign of its own values",
         [](CompactArray<float>& a) { a.assign(a.begin() + 2, a.end()); },
         {3, 4}},
        {"insert of its own values",
         [](CompactArray<float>& a) { a.insert(a.begin() + 1, a.begin(), a.begin() + 2); },
         {1, 1, 2, 2, 3, 4}},
        {"clear", [](CompactArray<float>& a) { a.clear(); }, {}},
        {"reserve", [](CompactArray<float>& a) { a.reserve(100); }, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Placed placed;
        CompactArray<float> array = placed.Array();
        c.change(array);
        EXPECT_FALSE(array.IsInPlace());
        EXPECT_TRUE(*placed.ended);
        EXPECT_EQ(array, CompactArray<float>(c.after));
        EXPECT_EQ(placed.pages, (std::vector<float>{1, 2, 3, 4}));
    }
}

TEST(CompactArray, ACopyOfValuesInPlaceIsItsOwn) {
    Placed placed;
    const CompactArray<float> array = placed.Array();
    CompactArray<float> copy = array;
    EXPECT_FALSE(copy.IsInPlace());
    EXPECT_NE(copy.data(), array.data());
    EXPECT_EQ(copy, array);
    CompactArray<float> assigned(3, 0.5f);
    assigned = array;
    EXPECT_FALSE(assigned.IsInPlace());
    EXPECT_EQ(assigned, array);
    EXPECT_FALSE(*placed.ended);  // `array` still keeps them
}

// Of an array of its own, values from elsewhere go in as they are, and its
// own values are taken before it grows, with room to spare or without.
TEST(CompactArray, InsertsValuesFromElsewhereAndItsOwn) {
    for (const std::size_t room : {std::size_t(3), std::size_t(100)}) {
        CompactArray<float> array{1, 2, 3};
        array.reserve(room);
        const float more[] = {7, 8};
        array.insert(array.end(), more, more + 2);
        array.insert(array.begin() + 1, array.begin(), array.begin() + 2);
        EXPECT_EQ(array, (CompactArray<float>{1, 1, 2, 2, 3, 7, 8})) << room;
    }
}

}  // namespace
}  // namespace TavoCoreTest
