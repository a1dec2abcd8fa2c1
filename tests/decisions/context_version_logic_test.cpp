// The context version ladder and the main window's pixel-format flags, driven without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "support/AttribPairs.h"
#include "wgl/ContextVersionLogic.h"

namespace velmora {
namespace {

using Pairs = AttribPairs;

TEST(ContextVersionLogic, EachListNamesItsVersionForwardCompatibleAndCoreFrom32On) {
  // A row's position is the index that the ladder uses for that version, so reordering rows
  // changes what an index means. The 0x9126 pair first appears at index 2, which is 3.2.
  const Pairs expected[] = {
      {{0x2091, 3}, {0x2092, 0}, {0x2094, 0x2}},
      {{0x2091, 3}, {0x2092, 1}, {0x2094, 0x2}},
      {{0x2091, 3}, {0x2092, 2}, {0x2094, 0x2}, {0x9126, 0x1}},
      {{0x2091, 3}, {0x2092, 3}, {0x2094, 0x2}, {0x9126, 0x1}},
      {{0x2091, 4}, {0x2092, 0}, {0x2094, 0x2}, {0x9126, 0x1}},
      {{0x2091, 4}, {0x2092, 1}, {0x2094, 0x2}, {0x9126, 0x1}},
      {{0x2091, 4}, {0x2092, 2}, {0x2094, 0x2}, {0x9126, 0x1}},
  };
  // This has to stop the test on failure, because the loop below uses the table's count to index
  // the seven rows above.
  ASSERT_EQ(7, contextVersionCount);
  for (int index = 0; index < contextVersionCount; ++index) {
    EXPECT_EQ(expected[index], pairsOf(contextAttribTable[index])) << "index " << index;
  }
}

TEST(ContextVersionLogic, RequestResolution) {
  // 0x10000 asks for the highest version and resolves to the last index, 6. Every other value here
  // comes back unchanged, even 9, which lies past the table. Limiting it is left to
  // ladderStartIndex, which turns 7 into 6 and keeps -1 as it is.
  const std::map<std::int32_t, std::int32_t> resolved = {{0x10000, 6}, {6, 6},   {3, 3},
                                                         {0, 0},       {-1, -1}, {9, 9}};
  for (const auto& [requested, expected] : resolved) {
    EXPECT_EQ(expected, resolvedRequestedVersion(requested)) << "requested " << requested;
  }
  // Above the table the ladder starts at its top instead of reading past it.
  const std::map<std::int32_t, std::int32_t> start = {{0x10000, 6}, {6, 6}, {1, 1},         {0, 0},
                                                      {-1, -1},     {7, 6}, {0x7FFFFFFF, 6}};
  for (const auto& [requested, expected] : start) {
    EXPECT_EQ(expected, ladderStartIndex(requested)) << "requested " << requested;
  }
}

struct LadderCase {
  // An index into the version table, or 0x10000 for the highest one.
  std::int32_t requested;
  std::set<std::int32_t> accepted;  // indices the driver makes a context for
  // The indices offered to the driver, in order. The walk must stop at the first accepted one, so
  // nothing may follow it.
  std::vector<std::int32_t> tried;
  // The index that succeeded, or 0x10000 when none did. The same number means "highest" in a
  // request and "none" in an answer.
  std::int32_t created;
};

TEST(ContextVersionLogic, LadderWalksDownToTheFirstAcceptedList) {
  // Request 12 starts at 6, is refused there and succeeds at 5. Request -1 tries nothing, although
  // its driver would accept every index. Request 1 never climbs to 2 or 3, even where the driver
  // offers them.
  const LadderCase cases[] = {
      {0x10000, {0, 1, 2, 3}, {6, 5, 4, 3}, 3},  // a driver capped at 3.3
      {0x10000, {0, 1, 2, 3, 4, 5, 6}, {6}, 6},
      {0x10000, {0}, {6, 5, 4, 3, 2, 1, 0}, 0},
      {0x10000, {}, {6, 5, 4, 3, 2, 1, 0}, 0x10000},
      {1, {0}, {1, 0}, 0},
      {1, {0, 1, 2, 3}, {1}, 1},
      {0, {}, {0}, 0x10000},
      {-1, {0, 1, 2, 3, 4, 5, 6}, {}, 0x10000},
      {12, {5}, {6, 5}, 5},
  };
  for (const LadderCase& c : cases) {
    std::vector<std::int32_t> tried;
    // Neither 0 nor a value the callback can return, so the check at the end proves that the walk
    // writes the result even when it tries nothing.
    int result = -1;
    // The callback plays the driver: 0 is a refusal and anything else a context. Adding 100 keeps
    // index 0 apart from a refusal, so success there yields 100.
    const std::int32_t created = walkContextLadder(
        c.requested, 0, &result, [&](std::int32_t index, const std::int32_t* list) {
          // This compares addresses: the callback receives the table's own row, not a copy.
          EXPECT_EQ(contextAttribTable[index], list);
          tried.push_back(index);
          return c.accepted.count(index) != 0 ? 100 + index : 0;
        });
    EXPECT_EQ(c.tried, tried) << "requested " << c.requested;
    EXPECT_EQ(c.created, created) << "requested " << c.requested;
    EXPECT_EQ(created == 0x10000 ? 0 : 100 + created, result) << "requested " << c.requested;
  }
}

TEST(ContextVersionLogic, CompositionFlagFromMajorVersionSix) {
  // The added bit is 0x8000, and it appears between 5 and 6. 10 is compared as a number, and
  // 0xFFFFFFFF would fall below 6 if the major version were treated as signed.
  const std::map<std::uint32_t, std::uint32_t> flags = {
      {0, 0x25}, {5, 0x25}, {6, 0x8025}, {10, 0x8025}, {0xFFFFFFFF, 0x8025}};
  for (const auto& [major, expected] : flags) {
    EXPECT_EQ(expected, mainPixelFormatFlags(major)) << "major " << major;
  }
}

TEST(ContextVersionLogic, DebugFlagJoinsTheFlagsOfEveryList) {
  for (int index = 0; index < contextVersionCount; ++index) {
    Pairs expected = pairsOf(contextAttribTable[index]);
    for (auto& [name, value] : expected) {
      if (name == 0x2094) {
        value = 0x2 | 0x1;
      }
    }
    std::int32_t list[contextAttribListCapacity];
    // The buffer is filled with a non-zero value so that a missing terminating zero cannot go
    // unnoticed.
    std::fill(std::begin(list), std::end(list), -1);
    // The caller's buffer is returned, which is what lets the call be nested inside pairsOf
    // further down.
    EXPECT_EQ(list, withContextFlags(contextAttribTable[index], contextDebugBit, list));
    EXPECT_EQ(expected, pairsOf(list)) << "index " << index;
    // The table itself stays as it was.
    EXPECT_EQ(0x2, pairsOf(contextAttribTable[index])[2].second) << "index " << index;

    // Left unset on purpose of the check: with no flags to add, the function must still write the
    // whole list, not just the changed value.
    std::int32_t plain[contextAttribListCapacity];
    EXPECT_EQ(pairsOf(contextAttribTable[index]),
              pairsOf(withContextFlags(contextAttribTable[index], 0, plain)))
        << "index " << index;
  }
}

TEST(ContextVersionLogic, ExtrasAreAskedForOnlyWhereOfferedAndNoErrorYieldsToTheOthers) {
  struct Case {
    bool debug, robust, robustOffered, noError, noErrorOffered;
    // The flag bits expected from the first call: 0x1 for debug and 0x4 for robust access, so both
    // together give 0x5.
    std::int32_t flags;
    bool noErrorAsked;
    std::int32_t fallbackFlags;
  };
  // A wish that is not offered is dropped without failing. When debug or an offered robustness is
  // asked for together with no-error, no-error gives way.
  const Case cases[] = {
      {false, false, false, false, false, 0, false, 0},
      {true, false, false, false, false, 0x1, false, 0x1},
      {false, true, true, false, false, 0x4, false, 0},
      {false, true, false, false, false, 0, false, 0},
      {true, true, true, false, false, 0x5, false, 0x1},
      {false, false, false, true, true, 0, true, 0},
      {false, false, false, true, false, 0, false, 0},
      // A no-error context can be neither a debug nor a robust one.
      {true, false, false, true, true, 0x1, false, 0x1},
      {false, true, true, true, true, 0x4, false, 0},
      // Robustness not offered: no error is still possible.
      {false, true, false, true, true, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.debug << c.robust << c.robustOffered << c.noError << c.noErrorOffered);
    const ContextExtras extras =
        contextExtras(c.debug, c.robust, c.robustOffered, c.noError, c.noErrorOffered);
    EXPECT_EQ(c.flags, extras.flags);
    EXPECT_EQ(c.noErrorAsked, extras.noError);
    // The fallback keeps only the debug bit: 0x5 becomes 0x1, 0x4 becomes 0, and no-error is
    // cleared.
    const ContextExtras fallback = withoutOptionalExtras(extras);
    EXPECT_EQ(c.fallbackFlags, fallback.flags);
    EXPECT_FALSE(fallback.noError);
    // The two are equal exactly when the fallback dropped nothing. A request with only no-error
    // has flags 0 on both sides and must still count as different, so the comparison has to cover
    // both fields.
    EXPECT_EQ(c.flags == c.fallbackFlags && !c.noErrorAsked, sameExtras(extras, fallback));
  }
}

TEST(ContextVersionLogic, ExtrasJoinTheFlagsAndAddTheNoErrorPair) {
  for (int index = 0; index < contextVersionCount; ++index) {
    SCOPED_TRACE(index);
    Pairs robust = pairsOf(contextAttribTable[index]);
    // Index 2 is the flags pair in every list. The extras 0x5 join the 0x2 already there and give
    // 0x7.
    robust[2].second = 0x2 | 0x4 | 0x1;
    std::int32_t list[extendedContextAttribListCapacity];
    std::fill(std::begin(list), std::end(list), -1);
    EXPECT_EQ(robust, pairsOf(withContextExtras(contextAttribTable[index], {0x5, false}, list)));

    Pairs noError = pairsOf(contextAttribTable[index]);
    noError.emplace_back(0x31B3, 1);
    // Filled again because the previous call left its own terminating zero in the buffer.
    std::fill(std::begin(list), std::end(list), -1);
    EXPECT_EQ(noError, pairsOf(withContextExtras(contextAttribTable[index], {0, true}, list)));
    // The longest list ends within the capacity.
    EXPECT_EQ(0, list[2 * noError.size()]);
  }
}

TEST(ContextVersionLogic, MinimumVersionIsMetAtOrAboveIt) {
  struct Case {
    std::int32_t created, minimum;
    bool met;
  };
  // 0x10000 means that no context was made, so it fails even a minimum of 0, which a plain "at
  // least" comparison would let through. A negative minimum asks for nothing.
  const Case cases[] = {
      {3, 0, true},  {0, 0, true},  {3, 3, true},  {3, 4, false}, {6, 6, true},
      {5, 6, false}, {0, 1, false}, {6, -1, true}, {6, 7, false}, {0x10000, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.met, meetsMinimumVersion(c.created, c.minimum))
        << "created " << c.created << ", minimum " << c.minimum;
  }
}

}  // namespace
}  // namespace velmora
