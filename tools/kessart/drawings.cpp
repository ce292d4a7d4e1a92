/*
 * Writes a PetriNet as text for four graph viewers: dot, daVinci, a Sorvic graph file and vund.
 * Each dump walks the transitions, then the places, then the arcs from the transitions' and
 * places' output lists. Nodes are numbered from 1 in ids and labels, so each 0-based arc Dest gets
 * 1 added; vund's own records keep the 0-based indexes. quoted and suffix are shared by the dumps
 * that label nodes, adding the net's names after a line-break escape when fullname is set. The
 * vund dump also lays the net out: transitions go on a circle and places near the transitions they
 * touch.
 */
#include "drawings.h"

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "common/pnl_writer.h"

namespace orv::pn {

namespace {

// Text inside a quoted label: every reader of these forms takes a backslash
// as an escape, so a name ending in one would swallow the closing quote.
void quoted(FILE* out, std::string_view text) {
  for (char c : text) {
    // For example, the name a"b is written as a\"b.
    if (c == '\\' || c == '"') std::fputc('\\', out);
    std::fputc(c, out);
  }
}

// A backslash and the letter n: the viewers read it as a line break.
void suffix(FILE* out, const std::string& name, bool fullname) {
  // Without fullname, or for an unnamed node, the label stays the bare number, such as T3.
  if (fullname && !name.empty()) {
    std::fputs("\\n", out);
    quoted(out, name);
  }
}

// A dot node statement sets the defaults for every node written after it, up to the next block;
// the double border is used only for submodels.
void node_block(FILE* out, const char* shape, const char* color, bool double_border) {
  std::fprintf(out, "\tnode [\tshape = %s,\n", shape);
  std::fputs("\t\tstyle = filled,\n", out);
  if (double_border) std::fputs("\t\tperipheries = 2,\n", out);
  std::fprintf(out, "\t\tcolor = %s ];\n", color);
}

void weight_label(FILE* out, int weight) {
  // A weight of 1 or less draws a bare arc; a weight of 3 writes [ label=3 ].
  if (weight > 1) std::fprintf(out, " [ label=%d ]", weight);
}

}  // namespace

void dump_dot_code(FILE* out, const PetriNet& net, bool fullname) {
  std::fputs("digraph \"Petri Net\" {", out);
  // The graph label and the left-to-right layout are set only when the net has a file name.
  if (!net.File_Name.empty()) {
    std::fputs("\tgraph [\n", out);
    std::fputs("\tlabel = \"", out);
    quoted(out, net.File_Name);
    std::fputs("\",\n", out);
    std::fputs("\trankdir = LR", out);
    std::fputs("];\n", out);
  }
  node_block(out, "box", "red", false);
  for (int t = 0; t < net.Nb_Trans; ++t) {
    std::fprintf(out, "\tTr%d", t + 1);
    std::fprintf(out, " [\tlabel=\"T%d", t + 1);
    suffix(out, net.T[t].Name, fullname);
    std::fputs("\" ];\n", out);
  }
  node_block(out, "circle", "lightblue", false);
  for (int p = 0; p < net.Nb_Places; ++p) {
    std::fprintf(out, "\tPl%d", p + 1);
    std::fprintf(out, " [\tlabel=\"P%d", p + 1);
    suffix(out, net.P[p].Name, fullname);
    std::fputs("\" ];\n", out);
  }
  node_block(out, "box", "gray50", true);
  // The node id counts submodels by position, while the label shows Subm_Id; no arcs are drawn to
  // submodels.
  for (size_t s = 0; s < net.S.size(); ++s) {
    const SUBM_DES& sub = net.S[s];
    std::fprintf(out, "\tSub%d", static_cast<int>(s) + 1);
    std::fprintf(out, " [\tlabel=\"S%d", sub.Subm_Id);
    if (!sub.Name.empty()) {
      std::fputs("\\n", out);
      quoted(out, sub.Name);
    }
    // The file name is always written on its own line, even when the submodel has no name.
    std::fputs("\\n", out);
    quoted(out, sub.File_Name);
    std::fputs("\" ];\n", out);
  }
  // Only output lists are walked: transitions lead to places and places to transitions, and Inputs
  // are not read here.
  for (int t = 0; t < net.Nb_Trans; ++t)
    for (const LINK_LIST& a : net.T[t].Outputs) {
      std::fprintf(out, "\tTr%d -> Pl%d", t + 1, a.Dest + 1);
      weight_label(out, a.Weight);
      std::fputs(";\n", out);
    }
  for (int p = 0; p < net.Nb_Places; ++p)
    for (const LINK_LIST& a : net.P[p].Outputs) {
      std::fprintf(out, "\tPl%d -> Tr%d", p + 1, a.Dest + 1);
      weight_label(out, a.Weight);
      std::fputs(";\n", out);
    }
  std::fputs("}\n", out);
}

namespace {

// One daVinci node with its outgoing edges. Edge identifiers pair the
// source's 0-based index with the target's 1-based number.
void davinci_node(FILE* out, char kind, int index, const std::string& name, bool fullname,
                  const char* color, const char* shape, const ARC_LIST& arcs, char target) {
  // Opens l(id, n("", attributes, edges)); the caller writes the two closing brackets.
  std::fprintf(out, "\tl(\"%c%d\",n(\"\",[\n", kind, index + 1);
  std::fprintf(out, "\t\ta(\"OBJECT\",\"%c%d", kind, index + 1);
  suffix(out, name, fullname);
  std::fputs("\"),\n", out);
  std::fprintf(out, "\t\ta(\"COLOR\",\"%s\"),\n", color);
  std::fprintf(out, "\t\ta(\"_GO\",\"%s\")],\n", shape);
  if (arcs.empty()) {
    std::fputs("\t\t[]", out);
  } else {
    std::fputs("\t\t[\n", out);
    for (size_t k = 0; k < arcs.size(); ++k) {
      // Example: transition index 0 with Dest 2 gives the edge "T0->P3", which points at the node
      // "P3".
      int dest = arcs[k].Dest + 1;
      std::fprintf(out, "\t\t\tl(\"%c%d->%c%d\",e(\"\",[],r(\"%c%d\")))", kind, index, target, dest,
                   target, dest);
      // A comma goes between edges, never after the last one.
      if (k + 1 < arcs.size()) std::fputs(",", out);
      std::fputs("\n", out);
    }
    std::fputs("\t\t]", out);
  }
}

}  // namespace

void dump_daVinci_code(FILE* out, const PetriNet& net, bool fullname) {
  std::fputs("[\n", out);
  for (int t = 0; t < net.Nb_Trans; ++t) {
    davinci_node(out, 'T', t, net.T[t].Name, fullname, "red", "box", net.T[t].Outputs, 'P');
    // No comma after the last node of the list, places included.
    bool last = t + 1 == net.Nb_Trans && net.Nb_Places == 0;
    std::fputs(last ? "    ))\n" : "    )),\n", out);
  }
  for (int p = 0; p < net.Nb_Places; ++p) {
    davinci_node(out, 'P', p, net.P[p].Name, fullname, "lightblue", "circle", net.P[p].Outputs,
                 'T');
    std::fputs("))", out);
    // The last place ends the list, so it gets no comma.
    std::fputs(p + 1 == net.Nb_Places ? "\n" : ",\n", out);
  }
  std::fputs("]\n", out);
}

// Transitions are Sorvic nodes 1..nt and places are nt+1..nt+np; for example, with nt = 3, the
// place with Dest 0 is node 4.
void dump_sorvic_code(FILE* out, const PetriNet& net) {
  int nt = net.Nb_Trans, np = net.Nb_Places;
  std::fputs("GRAPH TYPE (0 = UNDIRECTED, 1 = DIRECTED), ", out);
  std::fputs("DEFAULTS (NODE DIAMETER, NODE BORDER, ARC WIDTH, ", out);
  std::fputs("HILITED ARC WIDTH, FONTSIZE):\n", out);
  std::fputs("1 20 2 1 2 12\n", out);
  // The arcs listed below, not the ones declared: arcs to submodel ports
  // are declared but not drawn.
  long arcs = 0;
  for (const TR_DES& t : net.T) arcs += static_cast<long>(t.Outputs.size() + t.Inputs.size());
  std::fputs("NUMBER OF ARCS:\n", out);
  std::fprintf(out, "%ld\n", arcs);
  std::fputs("NUMBER OF NODES:\n", out);
  std::fprintf(out, "%d\n", np + nt);
  std::fputs("****************************************\n", out);
  std::fputs("DESCRIPTION OF ARCS:\n", out);
  std::fputs("ARC NAME, TAIL NODE NAME, HEAD NODE NAME, COLOR, WIDTH, HIWIDTH, FONTSIZE\n", out);
  std::fputs("COST, MIN CAP, MAX CAP, LENGTH, Q WEIGHT, Q ORIGIN, WEIGHT\n", out);
  std::fputs("\n", out);
  long arc = 0;
  for (int t = 0; t < nt; ++t) {
    for (const LINK_LIST& a : net.T[t].Outputs) {
      std::fprintf(out, "%ld %d %d 0 0 0 0\n", ++arc, t + 1, nt + a.Dest + 1);
      std::fputs("0.0 0.0 0.0 0.0 0.0 0.0 0.0\n", out);
    }
    for (const LINK_LIST& a : net.T[t].Inputs) {
      std::fprintf(out, "%ld %d %d 0 0 0 0\n", ++arc, nt + a.Dest + 1, t + 1);
      std::fputs("0.0 0.0 0.0 0.0 0.0 0.0 0.0\n", out);
    }
  }
  std::fputs("****************************************\n", out);
  std::fputs("DESCRIPTION OF NODES:\n", out);
  std::fputs("NODE NAME, POSSIBLE TYPE (1 = SINK, 2 = SOURCE)\n", out);
  std::fputs("X, Y, COLOR, DIAMETER, BORDER, FONTSIZE\n", out);
  std::fputs("DEMAND\n", out);
  std::fputs("\n", out);
  for (int t = 0; t < nt; ++t) {
    std::fprintf(out, "%d\n", t + 1);
    // Transitions and places get different colour and diameter values at zero coordinates; the
    // fields follow the header written above.
    std::fputs("0 0 10 20 1 12\n", out);
    std::fputs("0.0\n", out);
  }
  for (int p = 0; p < np; ++p) {
    std::fprintf(out, "%d\n", nt + p + 1);
    std::fputs("0 0 3 30 1 12\n", out);
    std::fputs("0.0\n", out);
  }
}

namespace {

struct Point {
  double x = 0, y = 0;
};

// One input arc and one output arc, both joining the same transition.
bool is_recycling_place(const PL_DES& p) {
  // Example: a place fed by T2 that feeds only T2.
  return p.Inputs.size() == 1 && p.Outputs.size() == 1 && p.Inputs[0].Dest == p.Outputs[0].Dest;
}

// Writes the first parameter of a law named 'C' (0 when it has none); for any other law, or no law
// at all, it writes 0.
void vund_law(FILE* out, const LAW_DESC* law) {
  if (law && law->Name == 'C')
    std::fprintf(out, " %f", law->Parameters.empty() ? 0.0 : law->Parameters[0]);
  else
    std::fputs(" 0", out);
}

}  // namespace

void dump_vund_code(FILE* out, const PetriNet& net, bool fullname, const char* tool) {
  int nt = net.Nb_Trans, np = net.Nb_Places;
  Write_Header(out, "vund", tool);
  std::vector<Point> tp(nt), pp(np);
  for (int i = 0; i < nt; ++i) {
    // Transitions are spaced evenly on a circle of radius 200 around (250, 250); with nt = 4, i =
    // 1 gives the angle pi/2 and the point (250, 450). With nt = 0 the loop does not run, so
    // nothing is divided by 0.
    double a = 2 * std::numbers::pi * i / nt;
    tp[i] = {250 + 200 * std::cos(a), 250 + 200 * std::sin(a)};
  }
  // Only arcs whose Dest is a transition index take part in the layout and in the PlTr records.
  auto valid = [nt](const LINK_LIST& a) { return a.Dest >= 0 && a.Dest < nt; };
  for (int i = 0; i < np; ++i) {
    const PL_DES& p = net.P[i];
    if (is_recycling_place(p) && valid(p.Inputs[0])) {
      // The place sits 60 units along y from its single transition, rather than on top of it.
      pp[i] = {tp[p.Inputs[0].Dest].x, tp[p.Inputs[0].Dest].y + 60};
      continue;
    }
    Point sum;
    int n = 0;
    // A transition that is both input and output of the place is counted twice, which pulls the
    // place toward it.
    for (const ARC_LIST* arcs : {&p.Inputs, &p.Outputs})
      for (const LINK_LIST& a : *arcs)
        if (valid(a)) {
          sum.x += tp[a.Dest].x;
          sum.y += tp[a.Dest].y;
          ++n;
        }
    // Places with no valid neighbour go on a diagonal, so that two of them never coincide; i = 2
    // gives (502, 498). Otherwise the place goes at the mean, so neighbours at (450, 250) and
    // (250, 450) give (350, 350).
    pp[i] = n == 0 ? Point{500.0 + i, 500.0 - i} : Point{sum.x / n, sum.y / n};
  }
  for (int i = 0; i < nt; ++i) {
    std::fprintf(out, "Tr %d ", i);
    // Each transition is drawn as a box from its point to 5 units right and 30 units along y.
    std::fprintf(out, "%6.2f %6.2f %6.2f %6.2f", tp[i].x, tp[i].y, tp[i].x + 5, tp[i].y + 30);
    std::fprintf(out, " \"T%d", i + 1);
    suffix(out, net.T[i].Name, fullname);
    std::fputs("\" ", out);
    vund_law(out, net.T[i].Tr_Law.get());
    std::fputs("\n", out);
  }
  for (int i = 0; i < np; ++i) {
    std::fprintf(out, "Pl %d ", i);
    // Each place is drawn as a 30 by 30 square centred on its point, followed by its law and
    // initial population.
    std::fprintf(out, "%6.2f %6.2f %6.2f %6.2f", pp[i].x - 15, pp[i].y - 15, pp[i].x + 15,
                 pp[i].y + 15);
    std::fprintf(out, " \"P%d", i + 1);
    suffix(out, net.P[i].Name, fullname);
    std::fputs("\" ", out);
    vund_law(out, net.P[i].Pl_Law.get());
    std::fprintf(out, " %d\n", net.P[i].Init_Pop);
  }
  for (int i = 0; i < nt; ++i)
    for (const LINK_LIST& a : net.T[i].Outputs) {
      // Transition outputs are checked against the place count; arcs out of range are skipped, not
      // written.
      if (a.Dest < 0 || a.Dest >= np) continue;
      std::fprintf(out, "TrPl %d %d %d", i, a.Dest, a.Weight);
      std::fprintf(out, " %6.2f %6.2f %6.2f %6.2f\n", tp[i].x, tp[i].y, pp[a.Dest].x,
                   pp[a.Dest].y);
    }
  for (int i = 0; i < np; ++i)
    for (const LINK_LIST& a : net.P[i].Outputs) {
      if (!valid(a)) continue;
      std::fprintf(out, "PlTr %d %d %d", i, a.Dest, a.Weight);
      std::fprintf(out, " %6.2f %6.2f %6.2f %6.2f\n", pp[i].x, pp[i].y, tp[a.Dest].x,
                   tp[a.Dest].y);
    }
}

}  // namespace orv::pn
