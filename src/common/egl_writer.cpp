#include "common/egl_writer.h"

#include <cstdio>

#include "common/address_write.h"
#include "common/law.h"
#include "common/pnl_writer.h"

namespace orv {

namespace {

// What this writes is read back (by dunvesk's user, yarrisk's simulator,
// cadrix's chain): every real keeps the digits that make it the same double.
void law(FILE* out, const LAW_DESC* l) {
  if (l) Write_Law_Exact(out, *l);
}

void quoted(FILE* out, const std::string& s) {
  if (!s.empty()) std::fprintf(out, "\"%s\" ", s.c_str());
}

// Output lists are in list order (last written first); writing them back in
// file order keeps the place numbering of a graph that is read again.
template <class F>
void each_output(const TRANS_DESC& t, F f) {
  for (auto it = t.Outputs.rbegin(); it != t.Outputs.rend(); ++it)
    if (*it) f(**it);
}

}  // namespace

void Write_Init_Mark_EG(FILE* out, const PLACE_DESC& place) {
  Write_Init_Mark_PN(out, place.Init_Pop, place.Lag_Times);
}

int Write_EG_As_PNL(const EventGraph& g, FILE* out, const std::string& toolname) {
  Write_Header(out, "pnl", toolname);
  std::fprintf(out, "Transitions <- %d\n", g.Size);
  std::fprintf(out, "Places <- %d\n", g.Nb_Places);
  for (size_t i = 0; i < g.T.size(); ++i) {
    const TRANS_DESC* t = g.T[i].get();
    if (!t) continue;
    std::fprintf(out, "T %d ", static_cast<int>(i) + 1);
    // Data alone would read back as the name.
    if (t->Name.empty() && !t->Data.empty())
      std::fputs(" \"\" ", out);
    else
      Write_Opt_String(out, t->Name, 4);
    Write_Opt_String(out, t->Data, 4);
    law(out, t->Trans_Law.get());
    each_output(*t, [out](const PLACE_DESC& p) {
      std::fputs(", ", out);
      std::fprintf(out, "%d ", p.Place_Id + 1);
    });
    std::fputs(";\n", out);
  }
  for (size_t i = 0; i < g.P.size(); ++i) {
    const PLACE_DESC* p = g.P[i].get();
    if (!p) continue;
    std::fprintf(out, "P %d ", static_cast<int>(i) + 1);
    Write_Opt_String(out, p->Name, 4);
    law(out, p->Place_Law.get());
    Write_Init_Mark_EG(out, *p);
    std::fputs(", ", out);
    std::fprintf(out, "%d ", p->Trans_Id);
    std::fputs(";\n", out);
  }
  return 1;
}

int Write_EG_As_EGL(const EventGraph& g, FILE* out, const std::string& toolname) {
  Write_Header(out, "egl", toolname);
  std::fprintf(out, "Size <- %d\n", g.Size);
  for (size_t i = 0; i < g.T.size(); ++i) {
    const TRANS_DESC* t = g.T[i].get();
    if (!t) continue;
    std::fprintf(out, "%d ", static_cast<int>(i) + 1);
    quoted(out, t->Name);
    quoted(out, t->Data);
    law(out, t->Trans_Law.get());
    each_output(*t, [out](const PLACE_DESC& p) {
      std::fputs("\n\t, ", out);
      std::fprintf(out, "%d ", p.Trans_Id);
      quoted(out, p.Name);
      quoted(out, p.Data1);
      quoted(out, p.Data2);
      law(out, p.Place_Law.get());
      Write_Init_Mark_EG(out, p);
    });
    std::fputs(";\n", out);
  }
  return 1;
}

int Write_EG_As_PNL(const EventGraph& g, const std::string& path, const std::string& toolname) {
  return Write_To_Path(path, [&](FILE* out) { Write_EG_As_PNL(g, out, toolname); });
}

int Write_EG_As_EGL(const EventGraph& g, const std::string& path, const std::string& toolname) {
  return Write_To_Path(path, [&](FILE* out) { Write_EG_As_EGL(g, out, toolname); });
}

}  // namespace orv
