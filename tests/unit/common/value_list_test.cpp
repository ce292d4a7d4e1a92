/*
 * Checks the list and date helpers: appending puts each new value at the front, so 1, 2, 3 read
 * back as 3, 2, 1; concatenation keeps order and treats an empty side as nothing; expansion
 * repeats a value and gives an empty list for a count of zero or below; and the date stamp formats
 * local time after a leading blank.
 */
#include "common/value_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using orv::REAL_LIST;

TEST(ValueList, AppendPrepends) {
  REAL_LIST l;
  for (double v : {1.0, 2.0, 3.0}) orv::Append_Real(l, v);
  EXPECT_EQ(l, (REAL_LIST{3.0, 2.0, 1.0}));
  orv::INT_LIST n;
  for (int v : {1, 2, 3}) orv::Append_Integer(n, v);
  EXPECT_EQ(n, (orv::INT_LIST{3, 2, 1}));
}

TEST(ValueList, Concat) {
  const REAL_LIST a{1.0, 2.0}, b{3.0};
  EXPECT_TRUE(orv::Concat_Real_Lists({}, {}).empty());
  EXPECT_EQ(orv::Concat_Real_Lists({}, a), a);
  EXPECT_EQ(orv::Concat_Real_Lists(a, {}), a);
  EXPECT_EQ(orv::Concat_Real_Lists(a, b), (REAL_LIST{1.0, 2.0, 3.0}));
}

TEST(ValueList, Expand) {
  EXPECT_EQ(orv::Expand_Real_List(0.5, 3), (REAL_LIST{0.5, 0.5, 0.5}));
  EXPECT_TRUE(orv::Expand_Real_List(0.5, 0).empty());
  EXPECT_TRUE(orv::Expand_Real_List(0.5, -2).empty());
}

TEST(TodaysDate, FormatWithLeadingBlank) {
  setenv("TZ", "UTC", 1);
  // 2026-01-05 23:59:59 UTC, a second before midnight, and the next second.
  EXPECT_EQ(orv::date_stamp(1767657599), " 05 Jan 26 at 23:59:59");
  EXPECT_EQ(orv::date_stamp(1767657600), " 06 Jan 26 at 00:00:00");
  // A POSIX TZ offset counts westward as positive, so UTC-2 is two hours ahead and 23:59:59
  // becomes 01:59:59 on the next day.
  setenv("TZ", "UTC-2", 1);  // local time, not UTC
  EXPECT_EQ(orv::date_stamp(1767657599), " 06 Jan 26 at 01:59:59");
  setenv("TZ", "UTC", 1);
  // todays_date is the stamp of a time between the two clock readings.
  std::time_t before = std::time(nullptr);
  std::string d = orv::todays_date();
  std::time_t after = std::time(nullptr);
  bool seen = false;
  // The clock may tick between the two readings, so each second from before to after is tried
  // until one stamp matches.
  for (std::time_t t = before; t <= after && !seen; ++t) seen = d == orv::date_stamp(t);
  EXPECT_TRUE(seen) << "[" << d << "]";
}

}  // namespace
