// Counting the clusters of a range that the cluster map marks in use (the percent taken
// of them is checked by the readers' tests).

#include <gtest/gtest.h>

#include <random>

#include "engine/disk/bit_array.h"
#include "engine/disk/cluster_use.h"

namespace {

TEST(ClusterUse, CountsAgreeWithTheBitsOverEveryBlockEdgeAndStopAtTheMapsEnd) {
    for (const std::uint64_t bits : {8u, 64u, 512u, 1024u, 1096u, 5000u}) {
        SCOPED_TRACE(bits);
        CBitArray map;
        ASSERT_TRUE(map.Init(bits, false));
        std::mt19937 random(static_cast<unsigned>(bits));
        for (std::uint64_t i = 0; i < bits; ++i) map.SetBit(i, random() % 3 == 0);
        const ClusterUse use(map);
        std::vector<std::uint64_t> before{0};
        for (std::uint64_t i = 0; i < bits; ++i) before.push_back(before.back() + map.GetBit(i));
        for (std::uint64_t first = 0; first <= bits; first += 7) {
            for (const std::uint64_t count : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{63}, std::uint64_t{64},
                                              std::uint64_t{513}, bits, ~std::uint64_t{0} - first / 2}) {
                const std::uint64_t end = std::min(bits, count > bits - first ? bits : first + count);
                ASSERT_EQ(use.inUse(first, count), before[end] - before[first]) << first << "+" << count;
            }
        }
        EXPECT_EQ(use.inUse(bits + 5, 10), 0u);
        // A map filled again since answers nothing rather than reading past it.
        ASSERT_TRUE(map.Init(bits + 8, true));
        EXPECT_EQ(use.inUse(0, bits), 0u);
    }
}

}  // namespace
