/*
 * Builds the readers' value lists by prepending, joins and fills them, and formats the local date
 * stamp.
 */
#include "common/value_list.h"

#include <ctime>

namespace orv {

void Append_Real(REAL_LIST& list, double value) { list.push_front(value); }
void Append_Integer(INT_LIST& list, int value) { list.push_front(value); }

REAL_LIST Concat_Real_Lists(REAL_LIST first, REAL_LIST second) {
  // When first is empty, second is returned as it is, with no copy.
  if (first.empty()) return second;
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

REAL_LIST Expand_Real_List(double value, int n) {
  return n > 0 ? REAL_LIST(static_cast<size_t>(n), value) : REAL_LIST();
}

std::string todays_date() { return date_stamp(std::time(nullptr)); }

std::string date_stamp(std::time_t when) {
  // localtime_r need not read TZ itself.
  tzset();
  std::tm tm_now{};
  localtime_r(&when, &tm_now);
  char buf[40];
  // strftime returns 0 when the stamp does not fit in 40 bytes, which gives an empty string.
  size_t n = std::strftime(buf, sizeof buf, " %d %b %y at %T", &tm_now);
  return std::string(buf, n);
}

}  // namespace orv
