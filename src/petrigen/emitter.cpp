/*
 * Emits the C text of a recursion over discrete time slots. For each place, Write_Token_Total sums
 * the firing counts of its input transitions, taken from Y rows or from the R_ arrival buffers of
 * source transitions and shifted back by each arc's delay. The tokens are then shared out to the
 * outputs by counted routing or by enabling degree. Source transitions get per-slot arrival code
 * chosen by their law letter, and tables written alongside. All text goes through w into Out,
 * shaped by Style and by the shared ctx. Write_Counted_Routing marks the place in
 * ctx.Already_Visited, so later totals for that place read its Count_ counter instead of summing
 * again.
 */
#include "petrigen/emitter.h"

#include <cmath>
#include <cstdarg>
#include <string>
#include <utility>

#include "petri/analysis.h"

namespace orv::gen {

using pn::LINK_LIST;

// Formats with the printf rules, so a literal percent sign in emitted text must be written as %%
// in fmt.
void Text_Writer::w(const char* fmt, ...) const {
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(Out, fmt, ap);
  va_end(ap);
}

// Collects each delay from 1 up to Max_Read whose Delay_Table entry is nonzero, bounded by the
// table's size; index 0 is never taken. For example, Max_Read 3 and table {0,1,0,1} give {1,3}.
std::vector<int> Recursion_Writer::delays() const {
  std::vector<int> d;
  for (int i = 1; i <= Max_Read && i < static_cast<int>(ctx.Delay_Table.size()); ++i)
    if (ctx.Delay_Table[i]) d.push_back(i);
  return d;
}

// Counts the place's initial tokens whose lag, scaled and rounded to the nearest integer, is at
// most d. For example, Scale 10 and lags 0.04 and 0.26 round to 0 and 3, so d = 2 gives 1.
int Recursion_Writer::available(const pn::PL_DES& pl, int d) const {
  int n = 0;
  for (double lag : pl.Lag_Times)
    if (std::rint(lag * ctx.Scale) <= d) ++n;
  return n;
}

void Recursion_Writer::Write_Token_Total(int p, int Initial) const {
  const char* I = Style.Indent;
  const char* T = Style.Time;
  if (ctx.Already_Visited[p]) {
    w("%sNb_Tokens = Count_%d;\n", I, p);
    return;
  }
  if (Style.Token_Headings) {
    if (Class_Mode)
      w("  // Computing number of tokens arrived in place %d (%s)\n", p, S(Pl(p).Name));
    else
      w("  /* Computing number of tokens arrived in place %d (%s) */\n", p,
        S(c_comment(Pl(p).Name)));
  }
  // The initial run starts from the tokens available at that slot; the steady run starts from the
  // place's initial population.
  if (Initial)
    w("%sNb_Tokens = Avail[%d][%s];\n", I, p, T);
  else
    w("%sNb_Tokens = %d;\n", I, Pl(p).Init_Pop);
  // Is_Input_Number returns -1 for a place that is not an input; otherwise the external counter is
  // added, guarded at run time by Is_Input_Place.
  if (Class_Mode && Is_Input_Number(*Net, 'P', p) != -1) {
    w("  if ( Is_Input_Place[%d] )\n", p);
    // The place's own counter, made when it was first connected.
    w("    Nb_Tokens += Ext_Y[ Orig_Table[%d][0] ][ EQ_Time ];\n", Is_Input_Number(*Net, 'P', p));
  }
  for (const LINK_LIST& a : Pl(p).Inputs) {
    int u = a.Dest;
    if (!valid_t(u)) continue;
    int d = Arc_Delay(ctx, *Net, u, p);
    const bool source = ctx.Is_Source[u] != 0;
    // A source transition that is also an input transition gets a run-time choice between its R_
    // buffer and its Y column.
    bool wrap = Class_Mode && source && Is_Input_Number(*Net, 'T', u) != -1;
    w("%sNb_Tokens += ", I);
    // The initial text indexes T-d directly and yields 0 while T < d, so no slot before 0 is read;
    // the steady text reads the wrapped T_M_d indices from Write_Slot_Steps.
    if (Initial) {
      w("( %s >= %d ? ", T, d);
      if (source) {
        if (wrap) w("( !Is_Input_Trans[%d] ? ", u);
        w("R_%d[%s-%d] ", u, T, d);
        if (wrap) w(": Y[%s-%d][%d] ) ", T, d, u);
      } else {
        w("Y[%s-%d][%d] ", T, d, u);
      }
      if (a.Weight > 1) w("* %d", a.Weight);
      w(" : 0 );\n");
      continue;
    }
    if (wrap) w("( !Is_Input_Trans[%d] ? ", u);
    if (d > 0) {
      if (source)
        w("R_%d[ %s_M_%d ]", u, T, d);
      else if (ctx.Y_Static)
        w("Y_Time_M_%d[%d]", d, u);
      else
        w("Y[ %s_M_%d ][%d]", T, d, u);
      if (wrap) w(": Y[%s_M_%d][%d] ) ", T, d, u);
    } else {
      if (source)
        w("R_%d[ %s ]", u, T);
      else if (ctx.Y_Static)
        w("Y_0[%d]", u);
      else
        w("Y[ %s ][%d]", T, u);
      if (wrap) w(": Y[ %s ][%d] ) ", T, u);
    }
    if (a.Weight > 1) w(" * %d", a.Weight);
    w(";\n");
  }
}

// Type 0 only records the total. 'D' sends each token counted since Count_p to the output named by
// Cycle_p at the current phase, and the phase wraps modulo Period; with Period 3 it runs 0,1,2,0.
// 'R' draws U and takes the first cumulative probability above it. Any other type returns false
// and leaves the place unvisited.
bool Recursion_Writer::Write_Counted_Routing(int p, char type) const {
  const char* I = Style.Indent;
  const char* H = Style.H_Row;
  switch (type) {
    case 0:
      w("%sCount_%d = Nb_Tokens;\n", I, p);
      break;
    case 'D':
      w("%sfor( ; Count_%d < Nb_Tokens; Count_%d++ ) {\n", I, p, p);
      w("%s  H_%d%s[ Cycle_%d[ P_Phase_%d ] ]++;\n", I, p, H, p, p);
      w("%s  P_Phase_%d++;\n", I, p);
      w("%s  P_Phase_%d = ( P_Phase_%d %% %d );\n", I, p, p, Pl(p).Routing->Period);
      w("%s}\n", I);
      break;
    case 'R':
      w("%sfor( ; Count_%d < Nb_Tokens; Count_%d++ ) {\n", I, p, p);
      w("%s  U = %s;\n", I, Style.Draw);
      w("%s  for( j=0; U > P_Proba_%d[j]; j++ );\n", I, p);
      w("%s  H_%d%s[ j ]++;\n", I, p, H);
      w("%s}\n", I);
      break;
    default:
      return false;
  }
  ctx.Already_Visited[p] = 1;
  return true;
}

// The generated division is an integer one: 7 tokens over weight 3 give 2.
void Recursion_Writer::Write_Token_Reduction(const LINK_LIST& a) const {
  // At the margin in both texts.
  if (a.Weight > 1) w("Nb_Tokens /= %d;\n", a.Weight);
}

// The enabling degree is the MIN over the valid input places' partial enablings; the first place
// opens the expression. The degree times weight is added both to the H row entry for this place
// and transition and to Count_p.
void Recursion_Writer::Write_Priority_Share(int p, int t, int weight, int Initial) {
  const char* I = Style.Indent;
  w("%s/* Compute enabling degree of transition ", I);
  w("%d */\n", t);
  bool first = true;
  for (const LINK_LIST& a : Tr(t).Inputs) {
    if (!valid_p(a.Dest)) continue;
    w(first ? "%sE_Degree = ( " : "%sE_Degree = MIN( E_Degree, ", I);
    Write_Partial_Enabling(a.Dest, t, a.Weight, Initial);
    w(" );\n");
    first = false;
  }
  w("%sif ( E_Degree > 0 ) {\n", I);
  w("%s  H_%d%s[ %sNB_P%d_TO_T%d ] += E_Degree", I, p, Style.H_Row, S(ctx.Prefix), p, t);
  if (weight > 1) w(" * %d", weight);
  w(";\n");
  w("%s  Count_%d += E_Degree", I, p);
  if (weight > 1) w(" * %d", weight);
  w(";\n");
  w("%s}\n", I);
}

// The generated code refills the source buffers over [0, HALF_BUF_SIZE) at time 0 and over
// [HALF_BUF_SIZE, BUF_SIZE) at every other multiple of HALF_BUF_SIZE.
void Recursion_Writer::Write_Source_Draw() const {
  const char* I = Style.Indent;
  const char* T = Style.Time;
  const char* pre = S(ctx.Prefix);
  w("%s/* Draw source arrivals when necessary */\n", I);
  w("%sif ( %s %% %sHALF_BUF_SIZE == 0 ) {\n", I, T, pre);
  w("%s  if ( %s == 0 )\n", I, T);
  w("%s    Re_Init_Sources( 0, %sHALF_BUF_SIZE );\n", I, pre);
  w("%s  else\n", I);
  w("%s    Re_Init_Sources( %sHALF_BUF_SIZE, %sBUF_SIZE );\n", I, pre, pre);
  w("%s}\n", I);
  w("\n");
}

// Returns false, writing nothing, when the transition has no law or its letter is none of C, B, G,
// D.
bool Recursion_Writer::Write_Source_Slot(int t, int batch) const {
  const LAW_DESC* law = Tr(t).Tr_Law.get();
  const char letter = law ? law->Name : 0;
  const char* U = Style.Draw;
  // Several firings in hand bring their tokens together: the count is
  // repeated, the phase kept once.
  auto batch_open = [&]() {
    if (batch > 1) w("    for( j = 0; j < %d; j ++ ) {\n", batch);
  };
  auto batch_close = [&]() {
    if (batch > 1) w("    }\n");
  };
  switch (letter) {
    // Each start group counts down its own phase; at zero it adds its group's count of tokens and
    // restarts from the period v.
    case 'C': {
      const int v = Source_Period(*Net, t, ctx.Scale);
      const std::vector<std::pair<int, int>> groups = Source_Start_Groups(*Net, t, ctx.Scale);
      for (size_t g = 0; g < groups.size(); ++g) {
        const std::string phase = Source_Phase_Name(t, g);
        const int c = groups[g].second;
        w("    %s --;\n", S(phase));
        w("    if ( %s == 0 ) {\n", S(phase));
        if (c > 1) w("    for( j = 0; j < %d; j ++ ) {\n", c);
        w("      Nb_Tok_%d ++;\n", t);
        if (c > 1) w("    }\n");
        w("      %s = %d;\n", S(phase), v);
        w("    }\n");
      }
      return true;
    }
    case 'B': {
      const double q = pn::Delay_Of(law);
      if (ctx.Scale != 1) {
        w("    T_Phase_%d --;\n", t);
        w("    if ( T_Phase_%d == 0 ) {\n", t);
      }
      batch_open();
      // With q = 0.5 the constant written is -log(0.5) = 0.693147. When Scale is not 1, this runs
      // only once every Scale slots through T_Phase.
      w("      Nb_Tok_%d += 1 +  (int)floor( - log(%s)/ %12.6f );\n", t, U, -std::log(1 - q));
      batch_close();
      if (ctx.Scale != 1) {
        w("      T_Phase_%d = %d;\n", t, ctx.Scale);
        w("    }\n");
      }
      return true;
    }
    case 'G': {
      // Intervals of the law: 1 + a geometric count of p, in time units
      // (a rate of 1 - p).
      const double q = pn::Delay_Of(law);
      w("    T_Phase_%d --;\n", t);
      w("    if ( T_Phase_%d == 0 ) {\n", t);
      batch_open();
      w("      Nb_Tok_%d ++;\n", t);
      batch_close();
      // When q is not above 0, the logarithm is not taken and the phase is reset to Scale alone.
      if (q > 0)
        w("      T_Phase_%d = %d * ( 1 + (int)floor( - log(%s)/ %s ) );\n", t, ctx.Scale, U,
          S(Real_Text(0, 6, -std::log(q))));
      else
        w("      T_Phase_%d = %d;\n", t, ctx.Scale);
      w("    }\n");
      return true;
    }
    case 'D':
      w("    T_Phase_%d --;\n", t);
      w("    if ( T_Phase_%d == 0 ) {\n", t);
      batch_open();
      w("      Nb_Tok_%d ++;\n", t);
      w("      if( T_Pr_Zero_%d > 0.0 )\n", t);
      w("        Nb_Tok_%d += (int)floor( log(%s)/ log(T_Pr_Zero_%d ) );\n", t, U, t);
      batch_close();
      w("      U = %s;\n", U);
      // an index of its own: j may be counting the batch
      w("      for( k=0; U > T_Proba_%d[k]; k++ );\n", t);
      w("      T_Phase_%d = Interarrival_%d[k];\n", t, t);
      w("    }\n");
      return true;
    default:
      return false;
  }
}

// T_Proba holds cumulative probabilities over the nonzero intervals, divided by 1 - pr_zero, with
// the last entry written as exactly 1.0 so the run-time search always stops. For example,
// probabilities 0.2, 0.3, 0.5 with pr_zero 0 give 0.2, 0.5, 1.0. Interarrival holds the matching
// intervals times Scale.
void Recursion_Writer::Write_Discrete_Source_Tables(const char* ind, int t, const Discrete_Law& d) const {
  const int m = static_cast<int>(d.sorted.size());
  w("%sint\tT_Phase_%d = 1;\n", ind, t);
  w("%sdouble\tT_Pr_Zero_%d = %s;\n", ind, t, S(Real_Text(6, 4, d.pr_zero)));
  w("%sdouble\tT_Proba_%d[%d] = {", ind, t, m);
  double sum = 0;
  for (int k = 0; k + 1 < m; ++k) {
    sum += d.sorted[k].second;
    w(" %s,", S(Real_Text(6, 4, sum / (1 - d.pr_zero))));
  }
  w(" 1.0 };\n");
  w("%sdouble\tInterarrival_%d[%d] = {", ind, t, m);
  for (int k = 0; k < m; ++k)
    w(k + 1 < m ? " %s," : " %s };\n", S(Real_Text(6, 4, d.sorted[k].first * ctx.Scale)));
}

// Only transitions with Tag 0 that are not sources are copied; sources keep their counts in R_
// buffers. In the initial text slot 0 starts from 0, since there is no previous row.
void Recursion_Writer::Write_Count_Copies(int Initial) const {
  const char* I = Style.Indent;
  const char* T = Style.Time;
  w("%s/* Copy present firing count for everybody  */\n", I);
  for (int t = 0; t < Net->Nb_Trans; ++t) {
    if (Tr(t).Tag != 0 || ctx.Is_Source[t]) continue;
    if (Initial)
      w("%sY[%s][%d] = ( %s>0 ? Y[%s-1][%d] : 0 );\n", I, T, t, T, T, t);
    else if (ctx.Y_Static)
      w("%sY_0[%d] = Y_Time_M_1[%d];\n", I, t, t);
    else
      w("%sY[ %s ][%d] = Y[ %s_M_1 ][%d];\n", I, T, t, T, t);
  }
}

// Each table has one entry per transition, in transition order.
void Recursion_Writer::Write_Transition_Tables(const char* pre) const {
  const int nt = Net->Nb_Trans;
  w("/* table of firing times\t\t\t\t\t*/\n");
  w("int\t\t\tFire_Time[%sNB_TRANS] = {\n", pre);
  for (int t = 0; t < nt; ++t) w(t + 1 < nt ? "\t%2d,\n" : "\t%2d", ctx.Fire_Time[t]);
  w("\n};\n\n");
  w("/* table of source flags\t\t\t\t\t*/\n");
  w("int\t\t\tIs_Source[%sNB_TRANS] = {\n", pre);
  for (int t = 0; t < nt; ++t)
    w(t + 1 < nt ? "\t%s,\n" : "\t%s\n", ctx.Is_Source[t] ? "TRUE" : "FALSE");
  w("};\n\n");
  w("/* table of transition names\t\t\t\t\t*/\n");
  w("char\t\t\t*Trans_Name[%sNB_TRANS] = {\n", pre);
  for (int t = 0; t < nt; ++t) {
    if (!Tr(t).Name.empty())
      w("\t\"%s\",\n", S(c_lit(Tr(t).Name)));
    else
      w(t + 1 < nt ? "\t\"\",\n" : "\t\"\"\n");
  }
  w("\n};\n\n");
}

// T_M_d is (T + BUF_SIZE - d) modulo BUF_SIZE; with BUF_SIZE 8, T = 2 and d = 3 it is 7. With
// Y_Static, row pointers Y_0 and Y_Time_M_d are set so the recursion can index them by transition
// alone.
void Recursion_Writer::Write_Slot_Steps() const {
  const char* I = Style.Indent;
  const char* T = Style.Time;
  const char* pre = S(ctx.Prefix);
  const std::vector<int> ds = delays();
  for (int d : ds)
    w("%s%s_M_%d = ( %s + %d ) %% %sBUF_SIZE;\n", I, T, d, T, ctx.Buf_Size - d, pre);
  if (ctx.Y_Static) {
    w("%sY_0 = Y[ %s ];\n", I, T);
    for (int d : ds) w("%sY_Time_M_%d = Y[ %s_M_%d ];\n", I, d, T, d);
    w("\n");
  }
}

}  // namespace orv::gen
