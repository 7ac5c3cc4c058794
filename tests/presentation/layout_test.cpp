#include <gtest/gtest.h>

#include "presentation/board_layout.h"

namespace spider::presentation {
namespace {

TEST(BoardLayout, Placeholder) { EXPECT_EQ(LayoutCode(true, true), 0); }

}  // namespace
}  // namespace spider::presentation
