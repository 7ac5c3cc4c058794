/*
 * Drives requests and processes by calling their triggers by hand, with no loader, server or frame
 * loop behind them. A request goes from start to either completion or error, and the tests pin
 * what each step does to status, progress, stored data, callbacks and log. Links between
 * processes, the open group and the text form of a log line are checked in the same direct way.
 * The clock source and the group map are shared between tests, so a test that changes one puts it
 * back at its end.
 */
#include <gtest/gtest.h>

#include "content/r2_asset.h"
#include "content/r2_group.h"
#include "content_fixture.h"
#include "engine/texture.h"

namespace spider::content {
namespace {

using test::LogCapture;

// Hands out a request that has already been started, so that a test can deliver a result or an
// error straight away.
template <class T>
std::shared_ptr<R2_AssetT<T>> Started() {
  auto a = std::make_shared<R2_AssetT<T>>();
  a->TriggerOnStart();
  return a;
}

// The first outcome is final: a second result neither replaces the data nor calls the listener
// again, and a late error or restart leaves the status alone. Each refused call logs its own name
// and the status it met.
TEST(R2Process, CompletingTwiceKeepsTheFirstAndWarnsNamingComplete) {
  LogCapture logs;
  auto a = Started<std::string>();
  int calls = 0;
  a->Set_OnComplete([&](const std::string&) { ++calls; });
  a->TriggerOnComplete(std::string("one"));
  a->TriggerOnComplete(std::string("two"));
  EXPECT_EQ(a->status(), R2_ProcessStatus::Complete);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(a->dataT, "one");
  EXPECT_EQ(logs.Count("TriggerOnComplete() - Something wrong ! Invalid status <Complete>"), 1);
  a->TriggerOnError("late");
  EXPECT_EQ(a->status(), R2_ProcessStatus::Complete);
  EXPECT_EQ(logs.Count("TriggerOnError() - Something wrong ! Invalid status <Complete> : late"), 1);
  a->TriggerOnStart();
  EXPECT_EQ(logs.Count("TriggerOnStart() - Something wrong ! Invalid status <Complete>"), 1);
}

TEST(R2Process, ZeroOwnWeightBecomesNominalSizeAndProgressRunsZeroToOne) {
  auto a = std::make_shared<R2_AssetT<std::string>>();
  std::vector<float> seen;
  // The listener is added before the start because the start itself already reports 0.
  a->onProgress.Add([&](float p) { seen.push_back(p); });
  a->TriggerOnStart();
  EXPECT_EQ(a->status(), R2_ProcessStatus::Download);
  // wSelfTotal was left unset here, and the start fills in 10240 so that the weight is not zero.
  EXPECT_EQ(a->wTotal(), 10240);
  EXPECT_EQ(a->progress(), 0.0f);
  a->TriggerOnComplete(std::string("x"));
  EXPECT_EQ(a->progress(), 1.0f);
  EXPECT_EQ(seen, (std::vector<float>{0.0f, 1.0f}));
}

// Loaded weight is divided by total weight over both children: (50 + 0) / (100 + 300) = 0.125. The
// flag given to AddDependency differs between the two children, yet both weights count, and the
// parent adds none of its own.
TEST(R2Process, CalculatedProgressSumsTheChildrensWeights) {
  auto parent = std::make_shared<R2_Process>();
  auto c1 = std::make_shared<R2_AssetT<std::string>>();
  auto c2 = std::make_shared<R2_AssetT<std::string>>();
  c1->wSelfTotal = 100;
  c2->wSelfTotal = 300;
  c1->TriggerOnStart();
  c2->TriggerOnStart();
  c1->wSelfLoaded = 50;
  c1->TriggerOnProgress(true, 0);
  parent->AddDependency(c1, true);
  parent->AddDependency(c2, false);
  // With true the progress is worked out from the children and the 0 passed along is not used.
  parent->TriggerOnProgress(true, 0);
  EXPECT_FLOAT_EQ(parent->progress(), 0.125f);
  EXPECT_EQ(parent->wTotal(), 400);
}

// The reports come at 10, 10.1 and 10.6 seconds. The second is dropped because only 0.1 seconds
// have passed, while the third gets through although the value is still 0.5, so time decides and
// not a change in progress.
TEST(R2Process, MinDelayThrottlesProgressReports) {
  double now = 10;
  R2_Clock::SetSource([&] { return now; });
  auto p = std::make_shared<R2_Process>();
  int reports = 0;
  p->onProgress.Add([&](float) { ++reports; });
  p->TriggerOnProgress(false, 0.5f);
  now += 0.1;
  p->TriggerOnProgress(false, 0.5f);
  now += 0.5;
  p->TriggerOnProgress(false, 0.5f);
  EXPECT_EQ(reports, 2);
  // The source refers to the local now, so it must be replaced before the test returns.
  R2_Clock::SetSource({});
}

TEST(R2Process, DependencyCyclesAndRepeatsAreRefusedKeepingTheFirstLinks) {
  LogCapture logs;
  auto a = std::make_shared<R2_Process>();
  auto b = std::make_shared<R2_Process>();
  auto c = std::make_shared<R2_Process>();
  a->AddDependency(b, true);
  b->AddDependency(a, true);  // the reverse of an existing link
  EXPECT_EQ(a->children().size(), 1u);
  EXPECT_TRUE(b->children().empty());
  EXPECT_EQ(logs.Count("Already added"), 1);

  b->AddDependency(c, true);
  c->AddDependency(a, true);  // a -> b -> c -> a
  EXPECT_EQ(logs.Count("Circular dependency found between R3_Processes"), 1);
  EXPECT_TRUE(c->children().empty());
  EXPECT_TRUE(a->parents().empty());
  // The search for a cycle must leave no process locked, also when it ends in a refusal.
  EXPECT_FALSE(a->locked || b->locked || c->locked);

  a->AddDependency(a, true);
  EXPECT_EQ(logs.Count("Can not add self as dependency"), 1);
  // A diamond is not a cycle.
  auto d = std::make_shared<R2_Process>();
  // d is reached both as a-b-d and as a-b-c-d, but no path leads back to its start, so the count
  // of cycle messages stays at 1.
  b->AddDependency(d, true);
  c->AddDependency(d, true);
  EXPECT_EQ(logs.Count("Circular dependency"), 1);
}

TEST(R2AssetT, ResultOfAnotherTypeFailsWithTypeMismatch) {
  auto a = Started<engine::Sprite>();
  std::string error;
  a->Set_OnError([&](const std::string& e) { error = e; });
  // The pointer is null, but the object still carries its type, which is not the one a Sprite
  // request wants. An object with no value at all, as below, fails with a different message.
  a->TriggerOnComplete(std::shared_ptr<engine::Texture>());
  EXPECT_EQ(a->status(), R2_ProcessStatus::Error);
  EXPECT_EQ(error.rfind("Type missmatch! ", 0), 0u) << error;

  auto empty = Started<std::string>();
  empty->TriggerOnComplete(R2_Object{});
  EXPECT_EQ(empty->error.rfind("Loaded is null (might because type mismatched)! ", 0), 0u);
}

TEST(R2AssetT, ListRequestsKeepOnlyElementsOfTheirType) {
  auto a = Started<std::vector<std::string>>();
  // The number in the middle is dropped without failing the request, and the strings keep their
  // order.
  a->TriggerOnComplete(R2_ObjectList{std::string("a"), 3, std::string("b")});
  EXPECT_EQ(a->dataT, (std::vector<std::string>{"a", "b"}));
}

TEST(R2AssetT, SameCallbackRegisteredTwiceRunsOnceAndListenersFreezeWhenValidated) {
  LogCapture logs;
  auto a = std::make_shared<R2_AssetT<std::string>>();
  int calls = 0;
  // Make gives a callback that can be recognised again, so the second registration adds nothing.
  auto cb = R2_Event<const std::string&>::Make([&](const std::string&) { ++calls; });
  a->Set_OnComplete(cb).Set_OnComplete(cb);
  a->cacheT = std::make_shared<std::map<std::string, R2_Object>>();
  a->localId = "k";
  // Once validated is set, a new listener is refused with a log line. Had it been accepted, calls
  // would end at 101.
  a->validated = true;
  a->Set_OnComplete([&](const std::string&) { calls += 100; });
  EXPECT_EQ(logs.Count("Loader already started, can not change configuration!"), 1);
  a->TriggerOnStart();
  a->TriggerOnComplete(std::string("v"));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(std::any_cast<std::string>(a->cacheT->at("k")), "v");
}

TEST(R2Group, AnOpenGroupGathersRequestsAsImportantDependencies) {
  auto group = R2_Group::Open("boot");
  auto a = std::make_shared<R2_AssetT<std::string>>();
  // Only requests added between Open and Close are linked; b comes after Close and stays outside
  // the group.
  R2_Group::Add(a);
  R2_Group::Close(group);
  auto b = std::make_shared<R2_AssetT<std::string>>();
  R2_Group::Add(b);
  ASSERT_EQ(group->children().size(), 1u);
  EXPECT_TRUE(group->children()[0].second);
  R2_Group::groupMap().clear();
}

TEST(R2Log, TextFormNamesEveryField) {
  R2_Log line;
  line.id = "ui/logo";
  line.updater = 4;
  line.loader = "Resources";
  line.location = R2_LogLocation::Resources;
  const std::string text = line.ToString();
  EXPECT_EQ(text.rfind("[updater=4 id=ui/logo] status=QUEUE", 0), 0u) << text;
  EXPECT_NE(text.find("loader=Resources location=Resources"), std::string::npos);
  EXPECT_EQ(R2_ShortTypeName("UnityEngine.Texture2D"), "Texture2D");
}

}  // namespace
}  // namespace spider::content
