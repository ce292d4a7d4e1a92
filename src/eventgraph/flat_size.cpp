#include "eventgraph/flat_size.h"

#include <string_view>

#include "common/physical_memory.h"
#include "common/read_text.h"

namespace orv::eg {

namespace {

// The least text of a new transition and its place as the EGL writer puts
// them (one-digit numbers; a lag takes at least eight characters).
constexpr std::string_view Least_Chain_Text =
    "1 \"Dummy_Transition\" C   0.0000 \n\t, 1 \"Dummy_Place\" C   0.0000 1   0.0000 ;\n";

// A transition and a place as built, with their laws, lists and names
// (about 250 bytes measured).
constexpr double Chain_Memory_Bytes = 256;

}  // namespace

long long Split_Chain_Transitions(const EventGraph& g) {
  long long added = 0;
  for (const auto& p : g.P)
    if (p && p->Init_Pop >= 2) added += p->Init_Pop - 1;
  return added;
}

bool Flattened_Graph_Fits(long long added) {
  const auto n = static_cast<double>(added);
  return n * static_cast<double>(Least_Chain_Text.size()) <= static_cast<double>(Max_Text_Bytes) &&
         n * Chain_Memory_Bytes <= Physical_Memory();
}

}  // namespace orv::eg
