/*
 * Checks how frame-driven routines start, wait, finish and fail: web transfers against a local
 * server, sliced file reads, frame waits, and the cache of loaded objects. Nothing advances
 * between calls to Frames or Pump, so a test can state in which frame something happens. Server
 * handlers run on other threads and block until the test releases them, which keeps transfers open
 * for as long as a check needs.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "content/r2_routine.h"
#include "content_fixture.h"

namespace spider::content {
namespace {

using test::ContentTest;
using test::LocalServer;

class RoutineTest : public ContentTest {};

TEST_F(RoutineTest, AtMostFiveTransfersOfAKindRunAndTheSixthStartsAfterOneEnds) {
  LocalServer server;
  // Atomic because the test's thread writes it while handler threads poll it.
  std::atomic<bool> releaseFirst{false};
  server.server.Get(R"(/item/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
    // Item 0 waits for its release and the rest wait until the server stops, so five transfers
    // stay open and exactly one can be ended on demand.
    const bool first = req.matches[1] == "0";
    while (!first && !server.stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    while (first && !releaseFirst && !server.stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    res.set_content("ok", "text/plain");
  });
  server.Start();
  Make();
  std::vector<std::shared_ptr<R2_WWW<std::string>>> www;
  for (int i = 0; i < 6; ++i) www.push_back(R2_WWW<std::string>::Make(server.Url("/item/" + std::to_string(i))));
  int started = 0;
  for (auto& w : www) started += w->started;
  EXPECT_EQ(started, 5);
  EXPECT_TRUE(www[5]->willStart);
  EXPECT_EQ((R2_WWW<std::string>::Loader_N()), 5);
  // Frames alone must not start the sixth; it needs a slot to come free.
  Frames(3);
  EXPECT_FALSE(www[5]->started);

  releaseFirst = true;
  Pump([&] { return www[0]->ended; });
  EXPECT_EQ(www[0]->dataT, "ok");
  // The freed slot is taken in the frame after the first transfer ends, which brings the count
  // back to five: four still open plus the sixth.
  Frames(1);
  EXPECT_TRUE(www[5]->started);
  EXPECT_EQ((R2_WWW<std::string>::Loader_N()), 5);
  server.stopping = true;
}

TEST_F(RoutineTest, TimeOutEndsATransferThatNeverAnswers) {
  LocalServer server;
  server.server.Get("/stall", [&](const httplib::Request&, httplib::Response& res) {
    while (!server.stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    res.set_content("late", "text/plain");
  });
  server.Start();
  double now = 0;
  // The clock reads a local variable, so the three-second limit is crossed by assignment instead
  // of by waiting.
  R2_Clock::SetSource([&] { return now; });
  Make();
  // The false holds back the start, so that the limit and the error handler are in place before
  // the transfer begins.
  auto www = R2_WWW<R2_Bytes>::Make(server.Url("/stall"), false);
  www->timeout = 3;
  std::string error;
  www->onError.Add([&](const std::string& e) { error = e; });
  www->StartRoutine();
  Frames(5);
  now = 2.9;
  Frames(2);
  EXPECT_FALSE(www->ended);
  // The limit itself counts as over: at 2.9 seconds the transfer still runs, at exactly 3.0 it
  // ends and gives its slot back.
  now = 3.0;
  Frames(1);
  EXPECT_TRUE(www->ended);
  EXPECT_EQ(error.rfind("time-out (", 0), 0u) << error;
  EXPECT_EQ((R2_WWW<R2_Bytes>::Loader_N()), 0);
  server.stopping = true;
}

TEST_F(RoutineTest, FileOfFiveMiBIsReadInThreeSlicesAndCompletesInTheFourthFrame) {
  const std::string path = PrivatePath() + "five.bin";
  std::vector<char> data(5 * 1024 * 1024);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31);
  std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
  Make();
  R2_Bytes got;
  std::vector<float> progress;
  auto read = R2_ReadAllBytesAsync::Make(path, [&](const R2_Bytes& b) { got = b; });
  read->onProgress.Add([&](float p) { progress.push_back(p); });
  Frames(3);
  EXPECT_FALSE(read->ended);
  // Slices of 2, 2 and 1 MiB out of 5 give 0.4, 0.8 and 1.0. The data is complete after the third
  // frame, but the routine ends only in the fourth.
  EXPECT_EQ(progress, (std::vector<float>{0.4f, 0.8f, 1.0f}));
  Frames(1);
  EXPECT_TRUE(read->ended);
  ASSERT_EQ(got.size(), data.size());
  EXPECT_EQ(std::memcmp(got.data(), data.data(), data.size()), 0);
  EXPECT_EQ(R2_ReadAllBytesAsync::Loader_N(), 0);
}

TEST_F(RoutineTest, MissingFileFailsAtOnceWithoutTakingASlot) {
  Make();
  std::string error;
  auto read = R2_ReadAllBytesAsync::Make(PrivatePath() + "none.bin");
  EXPECT_TRUE(read->ended);
  EXPECT_EQ(read->error, "File not exist: " + PrivatePath() + "none.bin");
  EXPECT_EQ(R2_ReadAllBytesAsync::Loader_N(), 0);
  // Unlike a missing file, which ends with an error, an empty path is only logged and the routine
  // never starts.
  auto empty = R2_ReadAllBytesAsync::Make("");
  EXPECT_FALSE(empty->started);
  EXPECT_EQ(logs.Count("Path should not be null or empty!"), 1);
}

TEST_F(RoutineTest, WaitNFrameCountsAtLeastOneFrame) {
  Make();
  int done1 = 0, done3 = 0;
  // A wait of 0 frames is raised to 1, so the callback still runs in the next frame and not inside
  // Make.
  R2_WaitNFrame::Make(0, [&] { ++done1; });
  R2_WaitNFrame::Make(3, [&] { ++done3; });
  Frames(1);
  EXPECT_EQ(done1, 1);
  Frames(1);
  EXPECT_EQ(done3, 0);
  Frames(1);
  EXPECT_EQ(done3, 1);
  Frames(3);
  // Three more frames pass without a second call, so each callback ran exactly once.
  EXPECT_EQ(done1 + done3, 2);
}

TEST_F(RoutineTest, MisusedRoutinesOnlyLog) {
  Make();
  auto r = std::make_shared<R2_Routine>();
  r->EndRoutine();
  EXPECT_EQ(logs.Count("Routine not yet started!"), 1);
  r->StartRoutine();
  r->StartRoutine();
  EXPECT_EQ(logs.Count("Routine has already started!"), 1);
  r->EndRoutine();
  r->EndRoutine();
  EXPECT_EQ(logs.Count("Routine has been ended!"), 1);
  // Neither the misuse nor the one proper run may leave an entry in the shared list of running
  // routines.
  EXPECT_TRUE(R2_Routine::routines().empty());
}

TEST(R2Cache, KeepsTheMostRecentlyUsedStronglyAndForgetsDeadEntries) {
  test::LogCapture logs;
  // Holds at most two objects strongly; older ones are known only weakly and live as long as
  // someone else owns them.
  R2_Cache cache("c", 2);
  auto a = std::make_shared<int>(1), b = std::make_shared<int>(2), c = std::make_shared<int>(3);
  cache.Add("a", a, typeid(int));
  cache.Add("b", b, typeid(int));
  EXPECT_EQ(cache.Get<int>("a"), a);  // a becomes the most recent
  cache.Add("c", c, typeid(int));     // drops b's strong reference
  std::weak_ptr<int> weakB = b;
  // This drops the last owner outside the cache, so the object dies only if the cache has really
  // let go of it.
  b.reset();
  EXPECT_TRUE(weakB.expired());
  EXPECT_EQ(cache["b"], nullptr);
  EXPECT_EQ(*cache.Get<int>("c"), 3);
  // A key that exists but was added with another type answers null instead of a miscast pointer.
  EXPECT_EQ(cache.Get<double>("c"), nullptr);
  EXPECT_EQ(cache[""], nullptr);
  EXPECT_EQ(logs.Count("key should not be null or empty"), 1);
  EXPECT_EQ(cache.StrongCount(), 2u);
}

}  // namespace
}  // namespace spider::content
