/*
 * Checks that SingleInstance hands out the object its owner registered, for as long as the
 * Registration lives. A second registration meanwhile is refused with one logged error, and asking
 * when there is none aborts.
 */
#include "base/single_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spider {
namespace {

struct Table {
  int value = 0;
};

TEST(SingleInstance, TheOwnerRegistersForTheLifeOfTheRegistrationAndASecondIsRefused) {
  std::vector<std::string> errors;
  SetLogSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  EXPECT_EQ(SingleInstance<Table>::TryInstance(), nullptr);
  // Declared before the registrations, so both tables outlive them.
  Table first{1}, second{2};
  {
    SingleInstance<Table>::Registration registration(first);
    EXPECT_TRUE(registration.Held());
    EXPECT_EQ(SingleInstance<Table>::Instance().value, 1);
    {
      SingleInstance<Table>::Registration refused(second);
      EXPECT_FALSE(refused.Held());
      EXPECT_EQ(errors.size(), 1u);
    }
    // The refused registration's end leaves the first in place.
    EXPECT_EQ(SingleInstance<Table>::Instance().value, 1);
  }
  // The inner registration has ended, so the place is free and second, refused before, can now
  // take it.
  EXPECT_EQ(SingleInstance<Table>::TryInstance(), nullptr);
  SingleInstance<Table>::Registration again(second);
  EXPECT_EQ(SingleInstance<Table>::Instance().value, 2);
  SetLogSink(nullptr);
}

TEST(SingleInstanceDeathTest, AskingWithNoneRegisteredAborts) {
  // The threadsafe style runs the death test in a freshly started process instead of a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(SingleInstance<std::string>::Instance(), "");
}

}  // namespace
}  // namespace spider
