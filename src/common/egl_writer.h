// Writing an event graph as EGL text, or as the equivalent PNL net, with a
// header naming the generating program and the date, to the stream the
// caller gives or to a path (see pnl_writer.h).
#pragma once

#include <cstdio>
#include <string>

#include "common/event_graph.h"

namespace orv {

// Both write to path (standard output when empty) and return 1 on success,
// 0 when the file cannot be opened (nothing written), -1 when writing failed.
int Write_EG_As_PNL(const EventGraph& graph, const std::string& path,
                    const std::string& toolname);
int Write_EG_As_EGL(const EventGraph& graph, const std::string& path,
                    const std::string& toolname);
// Both to an open stream, leaving flushing and closing, with their checks,
// to the caller; 1.
int Write_EG_As_PNL(const EventGraph& graph, FILE* out, const std::string& toolname);
int Write_EG_As_EGL(const EventGraph& graph, FILE* out, const std::string& toolname);

// Write_Init_Mark_PN with the token count and the lags (in file order).
void Write_Init_Mark_EG(FILE* out, const PLACE_DESC& place);

}  // namespace orv
