// The text of one pool-sheet column, with a measurer of 6 px a character.
#include <gtest/gtest.h>

#include "ui/pool_sheet_view.h"

namespace zolvane {
namespace {

int Six(std::string_view s) { return static_cast<int>(s.size()) * 6; }

struct ColumnRow {
  const char* name;
  T1DArray values;
  int room;
  std::string older;
  std::string newest;
};

class PoolColumnTest : public ::testing::TestWithParam<ColumnRow> {};

TEST_P(PoolColumnTest, OlderAndNewest) {
  const ColumnRow& r = GetParam();
  const TColumnText t = PoolColumnText(r.values, r.room, Six);
  EXPECT_EQ(t.Older, r.older);
  EXPECT_EQ(t.Newest, r.newest);
}

INSTANTIATE_TEST_SUITE_P(Rows, PoolColumnTest,
                         ::testing::Values(ColumnRow{"Fresh", {0}, 60, "", "0."},
                                           ColumnRow{"FullForm", {0, 4, 10}, 60, "0.4.", "10."},
                                           // "0.4.10.22." is 60 px: still fits exactly.
                                           ColumnRow{"FullFormAtTheLimit", {0, 4, 10, 22}, 60, "0.4.10.", "22."},
                                           // Too wide: "<<" and the latest values, the newest without its dot.
                                           ColumnRow{"Shortened", {0, 4, 10, 22, 38}, 60, "<<10.22.", "38"},
                                           // The last value put in front may overflow the room: the test comes
                                           // before each one ("<<<5678" is 42 <= 42 and lets "1234." in).
                                           ColumnRow{"LastPrependMayOverflow", {99, 1234, 5678}, 42, "<<1234.", "5678"},
                                           ColumnRow{"SingleTooWide", {123456789}, 30, "<<123456789.", ""}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zolvane
