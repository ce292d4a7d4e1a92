// dormund's translation: the graph read, checked for what the output asks,
// and written as matrices, vectors or a sequence.
#include "translate.h"

#include <cstdio>
#include <vector>

#include "eventgraph/egl_reader.h"
#include "eventgraph/mp_tables.h"
#include "eventgraph/topology.h"

namespace dormund {

// The reader's verdict on the graph decides the status: -6 unreadable or with undrawable laws, -3
// not FIFO, -2 not live, -4 not flat, -1 the output cannot be opened, -5 no memory for a slice.
int Translate(orv::Output_Guard& out, const Options& o, const char* prog) {
  Out_Format fmt = o.Fmt;
  orv::eg::MP_Tables tables;
  // The sequence is written even for a graph that is not live: the report
  // must not run into it.
  tables.Report_To(stderr);
  tables.Trace(o.Debug);
  orv::eg::Read_Context read_ctx;
  read_ctx.Debug = o.Debug;
  // n is a verdict from Get_Event_Graph rather than a size; the graph itself is read through
  // Le_Reseau.
  const int n = tables.Get_Event_Graph(o.In_File, read_ctx);
  const bool sequence = o.Part == SEQUENCE;
  switch (n) {
    case orv::eg::EG_UNREADABLE:
      std::fprintf(stderr, "%s: Error reading network. No translation.\n", prog);
      return -6;
    case orv::eg::EG_NOT_FIFO:
      std::printf("%s: error: Network not FIFO.\n", prog);
      std::printf("%s: %s.\n", prog, orv::eg::Fifo_Fault(*tables.Le_Reseau()).c_str());
      return -3;
    case orv::eg::EG_NOT_LIVE:
      // A sequence is still written for a graph that is not live or not flat; break falls through
      // to the law check.
      if (sequence) break;
      std::printf("%s: error: Network not live.\n", prog);
      return -2;
    case orv::eg::EG_NOT_FLAT:
      if (sequence) break;
      std::printf("%s: error: Network not flat.\n", prog);
      std::printf("%s: %s.\n", prog, orv::eg::Flat_Fault(*tables.Le_Reseau()).c_str());
      return -4;
    default:
      break;
  }

  // Laws whose draws would be infinite or undefined make no matrix.
  if (!orv::eg::Laws_Are_Drawable(*tables.Le_Reseau())) {
    std::fprintf(stderr, "%s: Error reading network. No translation.\n", prog);
    return -6;
  }

  // Standard output is redirected only after every check on the graph has passed.
  if (o.Has_Out && !out.redirect_stdout(o.Out_File, false)) {
    std::fprintf(stderr, "%s: Error opening file %s.\n", prog, o.Out_File.c_str());
    out.report_open_failure(o.Out_File);
    return -1;
  }

  const orv::EventGraph& g = *tables.Le_Reseau();
  if (sequence) {
    // For a sequence the default prefix is "A", except in Sorvic, where an empty prefix gives
    // names such as "A0" with no underscore.
    if (fmt.Prefix.empty() && fmt.Lang != SORVIC) fmt.Prefix.assign(1, 'A');
    if (fmt.Lang == SORVIC) Write_Sorvic_Sequence(g, fmt, prog);
    else if (fmt.Sparse) Write_Matrix_Sequence_As_Sparse(g, fmt);
    else Write_Matrix_Sequence_As_Full(g, fmt);
    return 0;
  }

  // Matrices and vectors always get a prefix, "A" by default.
  if (fmt.Prefix.empty()) fmt.Prefix.assign(1, 'A');
  const int size = g.Size;
  orv::eg::Row_Matrix A;
  bool ok = true;
  if (o.Slice < 0) {
    tables.Fill_Matrix(A);
  } else {
    // Init_Times must succeed before Fill_Slice runs; a failure of either is reported as lack of
    // memory.
    ok = tables.Init_Times(o.Slice) && tables.Fill_Slice(A, o.Slice);
  }
  if (!ok) {
    std::fprintf(stderr, "%s: error: not enough memory for a slice of %d steps.\n", prog,
                 o.Slice);
    return -5;
  }

  if (o.Part != VECTOR_ONLY) {
    // Non-integer entries only cause a warning, and the writers then round them through
    // as_integer.
    if (fmt.Integer && !Is_Integral(A)) {
      std::fprintf(stderr, "%s: warning: the matrix ", prog);
      std::fprintf(stderr, "has non-integer entries. Will be");
      std::fprintf(stderr, " rounded off\n");
    }
    if (fmt.Sparse) Write_Matrix_As_Sparse(A, fmt);
    else Write_Matrix_As_Full(A, fmt);
  }
  if (o.Part != MATRIX_ONLY) {
    std::vector<double> Y;
    // Flag_Trans counts from 1 and is passed on from 0. The default of -1, or any number outside
    // the graph, gives the ordinary initial vector.
    if (o.Flag_Trans >= 1 && o.Flag_Trans <= size)
      tables.Fill_Initial_Vector_Flat(Y, o.Flag_Trans - 1);
    else
      tables.Fill_Initial_Vector(Y);
    Write_Vector(Y, size, fmt);
  }
  return 0;
}

}  // namespace dormund
