// The gameplay screen played through its own input: the model after every step and the
// frames a player would see.
#include "screen_fixture.h"

#include "engine/app.h"
#include "presentation/pool_manager.h"
#include "presentation/x_button.h"

namespace spider::presentation::test {
namespace {

constexpr const char* kMidGame =
    "0: #Ks #9h 5s 4s\n"
    "1: #2h 6s\n"
    "2: #3s 7h\n"
    "3: Kh Qh Jh Th 9h 8h 7h 6h 5h 4h 3h 2h\n"
    "4: #5h #6h #7s #8s 9s 8h\n"
    "5:\n"
    "6: #Js Qs\n"
    "7: #Tc 3d\n"
    "8: #4c 2c\n"
    "9: #8c Ah\n"
    "S: As 2s 3s 4s 5s 6s 7s 8s 9s Ts\n";

TEST(Screen, DrawsTheBoardFromTheModel) {
  Screen s(1080, 1920);
  s.Load(kMidGame);
  ASSERT_TRUE(s.Settle());
  s.Save("board-portrait");
  EXPECT_EQ(s.ui->StackCount(), 1);
  EXPECT_EQ(s.ui->Pool().ListCardView().size(), 44u);
}

}  // namespace
}  // namespace spider::presentation::test
