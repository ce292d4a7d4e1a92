// The size of a flattened event graph, judged before it is built: dunvesk
// builds it, cadrix has dunvesk build it and reads it back.
#pragma once

#include "common/event_graph.h"

namespace orv::eg {

// The transitions the split flattening adds: a place of p >= 2 tokens
// becomes a chain through p - 1 new transitions.
long long Split_Chain_Transitions(const EventGraph& g);

// Whether `added` new transitions, each with its one-token place, fit in
// the machine's memory, and their EGL text within what the tool set's
// readers take back (Max_Text_Bytes). A few bytes of a file can ask for
// millions of them.
bool Flattened_Graph_Fits(long long added);

}  // namespace orv::eg
