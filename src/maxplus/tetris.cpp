/*
 * Builds, copies, reads and writes heap-of-pieces models, each TETRIS owning its pieces. A file
 * name, or standard input for an empty name, leads to a read of the whole stream under word and
 * size limits. That text goes to the generated parser, whose grammar builds each piece with
 * Parse_Piece and the model with Parse_Tetris, leaving the model in the parse state. Write_Tetris
 * prints a model back in the same language, and Set_Colors gives default colours through
 * Wheel_Color and Num2Col. Failures are reported on the standard streams and return empty
 * pointers.
 */
#include "maxplus/tetris.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <stdexcept>
#include <utility>

#include "maxplus/bernoulli.h"
#include "maxplus/text_words.h"
#include "tetris_parser.hpp"
#include "maxplus/tetris_scanner.h"

namespace orv::mp {


namespace {

constexpr const char* TAG = "Tetris";

// A 70-character colour keeps its first 63 characters; a shorter one is returned whole.
std::string bounded_color(const std::string& color) {
  return color.size() > Max_Color_Length ? color.substr(0, Max_Color_Length) : color;
}

}  // namespace

// Every column starts free, with -1 in both profiles. A negative count takes the same path as an
// allocation failure: a memory message and an empty pointer.
Piece_Desc New_Piece(int Nb_Columns) {
  try {
    if (Nb_Columns < 0) throw std::bad_alloc();
    auto P = std::make_unique<PIECE_DESC>();
    P->Nb_Columns = Nb_Columns;
    P->LoProf.assign(static_cast<std::size_t>(Nb_Columns), -1);
    P->HiProf.assign(static_cast<std::size_t>(Nb_Columns), -1);
    return P;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  std::fprintf(stderr, "%s: memory error. Not enough space.\n", TAG);
  return nullptr;
}

Piece_Desc Copy_Piece(const PIECE_DESC& P) {
  try {
    auto C = std::make_unique<PIECE_DESC>();
    C->Nb_Columns = P.Nb_Columns;
    C->LoProf = P.LoProf;
    C->HiProf = P.HiProf;
    return C;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: memory error. Not enough space for copy.\n", TAG);
    return nullptr;
  }
}

void Free_Piece(Piece_Desc& P) { P.reset(); }
void Free_Tetris(Tetris& T) { T.reset(); }

Tetris New_Tetris(int Nb_Columns, int Nb_Pieces, const std::vector<Piece_Desc>* The_List) {
  // Only a positive count needs a list; without one the count falls to zero and the model has no
  // pieces.
  if (Nb_Pieces > 0 && The_List == nullptr) {
    std::fprintf(stderr, "%s: warning error. No piece list supplied. Zero pieces assumed.\n", TAG);
    Nb_Pieces = 0;
  }
  // A list shorter than announced, or a missing piece in it, cannot be
  // copied: refuse rather than read past it.
  if (Nb_Pieces < 0 ||
      (The_List != nullptr && static_cast<std::size_t>(Nb_Pieces) > The_List->size())) {
    std::fprintf(stderr, "%s: memory error. Not enough space.\n", TAG);
    return nullptr;
  }
  try {
    auto T = std::make_unique<TETRIS>();
    T->Nb_Columns = Nb_Columns;
    T->Nb_Pieces = Nb_Pieces;
    // Each entry is copied, not shared. An empty entry or a failed copy throws into the single
    // failure path below, so the partly built model is destroyed and none is returned.
    for (int i = 0; i < Nb_Pieces; ++i) {
      const Piece_Desc& p = (*The_List)[static_cast<std::size_t>(i)];
      Piece_Desc c = p ? Copy_Piece(*p) : nullptr;
      if (!c) throw std::bad_alloc();
      T->Piece.push_back(std::move(c));
    }
    T->Weight.assign(static_cast<std::size_t>(Nb_Pieces), 1.0);
    T->Color.assign(static_cast<std::size_t>(Nb_Pieces), "#dfdfdf");
    return T;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: memory error. Not enough space.\n", TAG);
    return nullptr;
  }
}

// The negated test also refuses a NaN sum. Weights 1 and 3 become 0.25 and 0.75.
int Normalize_Weights(TETRIS& T) {
  double sum = 0;
  for (double w : T.Weight) sum += w;
  if (!(sum > 0)) return 0;
  for (double& w : T.Weight) w /= sum;
  return 1;
}

std::string Num2Col(double x, bool debug) {
  // 0.5 gives 128, written "80"; exactly 1 gives 256, which is capped to "ff".
  int v = static_cast<int>(std::floor(256 * x));
  // Components a rounding step outside [0, 1] still give two digits.
  if (v < 0) v = 0;
  char text[8];
  if (v >= 256)
    std::snprintf(text, sizeof text, "ff");
  else
    std::snprintf(text, sizeof text, "%02x", v);
  if (debug) std::printf("Col: %f -> %s\n", x, text);
  return text;
}

std::string Wheel_Color(int i, int n, bool debug) {
  // Piece i sits at a = 6i/n on a six-sector wheel: s is the sector and f the fraction through it.
  // For i = 1, n = 4: a = 1.5, s = 1, f = 0.5, and sector "fu0" gives ff, 80, 00, so "#ff8000".
  const double a = 6.0 * i / n;
  const int s = static_cast<int>(std::floor(a));
  const double f = a - s;
  // Around the colour wheel, one channel at a time rises or falls while
  // the other two are full or empty: 'u' rises with f, 'd' falls.
  static const char* const wheel[6] = {"f0d", "fu0", "df0", "0fu", "0df", "u0f"};
  std::string rgb[3];
  // When i equals n, a is 6 and the last sector is used rather than reading past the table.
  for (int c = 0; c < 3; ++c) switch (wheel[s < 6 ? s : 5][c]) {
      case 'f': rgb[c] = "ff"; break;
      case '0': rgb[c] = "00"; break;
      case 'u': rgb[c] = Num2Col(f, debug); break;
      default: rgb[c] = Num2Col(1 - f, debug); break;
    }
  const std::string &r = rgb[0], &g = rgb[1], &b = rgb[2];
  if (debug) std::printf("Color #%d is r=%s g=%s b=%s\n", i, r.c_str(), g.c_str(), b.c_str());
  return "#" + r + g + b;
}

// Writes into T.Color by index, so it needs one colour slot per piece, as New_Tetris and
// Parse_Tetris provide.
void Set_Colors(TETRIS& T, bool debug) {
  const int n = T.Nb_Pieces;
  for (int i = 0; i < n; ++i) T.Color[static_cast<std::size_t>(i)] = Wheel_Color(i, n, debug);
}

Piece_Desc Parse_Piece(int Nb_Columns, int Number, std::string Color,
                       const SPARSE_INT_ARRAY& Low, const SPARSE_INT_ARRAY& High, bool debug) {
  // A column outside the model would be written outside the profiles.
  for (const SPARSE_INT_ARRAY* prof : {&Low, &High})
    for (int col : prof->Indexes)
      if (col < 0 || col >= Nb_Columns) {
        std::fprintf(stderr, "Error: column %d of piece %d is outside 0..%d.\n", col, Number,
                     Nb_Columns - 1);
        return nullptr;
      }
  Piece_Desc P = New_Piece(Nb_Columns);
  if (!P) return nullptr;
  P->Number = Number;
  P->Color = std::move(Color);
  // An empty low profile leaves every column free, whatever the high profile names, and the piece
  // is still returned.
  if (Low.Values.empty()) {
    std::fprintf(stderr, "Warning: piece %d is empty.\n", Number);
  } else {
    // Both profiles drop by the lowest low height m. With Low {2:5, 3:7} and High {2:6, 3:9}, m =
    // 5 and the piece holds columns 2 [0-1] and 3 [2-4]. A column named twice keeps its last
    // value.
    int m = Low.Values[0];
    for (int h : Low.Values) m = std::min(m, h);
    for (std::size_t k = 0; k < Low.Indexes.size(); ++k)
      P->LoProf[static_cast<std::size_t>(Low.Indexes[k])] = Low.Values[k] - m;
    for (std::size_t k = 0; k < High.Indexes.size(); ++k)
      P->HiProf[static_cast<std::size_t>(High.Indexes[k])] = High.Values[k] - m;
    // Only the columns the profiles name can disagree; they are checked in
    // column order, as the warnings list them.
    std::vector<int> named(Low.Indexes);
    named.insert(named.end(), High.Indexes.begin(), High.Indexes.end());
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    for (int c : named) {
      int& lo = P->LoProf[static_cast<std::size_t>(c)];
      int& hi = P->HiProf[static_cast<std::size_t>(c)];
      // A column named in only one profile gets -1 in the other and is freed. A column whose top
      // lies below its bottom is freed too.
      if ((lo == -1) != (hi == -1) || hi < lo) {
        std::fprintf(stderr, "Warning: inconsistency in profiles of piece %d", Number);
        std::fprintf(stderr, " at column %d (%d|%d). Column ignored.\n", c, lo, hi);
        lo = -1;
        hi = -1;
      }
    }
  }
  if (debug) {
    std::printf("Got Piece %d: ", Number);
    for (int c = 0; c < Nb_Columns; ++c)
      if (P->LoProf[static_cast<std::size_t>(c)] != -1)
        std::printf("%d[%d-%d] ", c, P->LoProf[static_cast<std::size_t>(c)],
                    P->HiProf[static_cast<std::size_t>(c)]);
    std::printf("\n");
  }
  return P;
}

// Nb_Pieces is the list length. Each weight and colour (cut to 63 characters) goes into the
// model's vectors, so the piece itself is left with Number -1 and no colour. An empty piece ends
// the build with no model, after the earlier pieces have already been moved out of the list.
Tetris Parse_Tetris(int Nb_Columns, PIECE_LIST& List) {
  // The parsed pieces are the model's own: they are moved in, not copied,
  // since a wide model's profiles are large.
  try {
    auto T = std::make_unique<TETRIS>();
    T->Nb_Columns = Nb_Columns;
    T->Nb_Pieces = static_cast<int>(List.size());
    for (Parsed_Piece& p : List) {
      if (!p.Piece) throw std::bad_alloc();
      T->Color.push_back(bounded_color(p.Piece->Color));
      T->Weight.push_back(p.Weight);
      p.Piece->Number = -1;
      p.Piece->Color.clear();
      T->Piece.push_back(std::move(p.Piece));
    }
    return T;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: memory error. Not enough space.\n", TAG);
    return nullptr;
  }
}

Tetris Read_Tetris(FILE* Input, bool debug, Tetris_Lines* lines) {
  std::string text;
  try {
    char chunk[65536];
    size_t got, run = 0;  // bytes since the last blank
    while ((got = std::fread(chunk, 1, sizeof chunk, Input)) > 0) {
      // A stream that never ends (a device) stops here, not when memory does.
      for (size_t i = 0; i < got; ++i) {
        const char c = chunk[i];
        // Space, tab, newline, vertical tab, form feed and carriage return reset the count; the
        // count carries across chunks, so a word split between two reads is measured whole.
        run = (c == ' ' || (c >= '\t' && c <= '\r')) ? 0 : run + 1;
        if (run > Max_Word_Bytes) {
          Print_Word_Too_Long(stdout, TAG);
          return nullptr;
        }
      }
      if (text.size() + got > Max_Text_Bytes) {
        std::printf("Error: more than %zu bytes of model text; not read.\n", Max_Text_Bytes);
        return nullptr;
      }
      text.append(chunk, got);
    }
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "Warning: not enough memory: %s not created\n", "piece");
    return nullptr;
  }
  // fread returns zero both at the end and on an error, so the error flag tells the two apart.
  if (std::ferror(Input)) {
    std::printf("Error: could not read the heap of pieces.\n");
    return nullptr;
  }
  return Read_Tetris_Text(text, debug, lines);
}

Tetris Read_Tetris_Text(std::string_view Text, bool debug, Tetris_Lines* lines) {
  // The scanner sizes its buffers with int.
  if (Text.size() > static_cast<size_t>(INT_MAX) - 2) {
    std::fprintf(stderr, "Warning: not enough memory: %s not created\n", "piece");
    return nullptr;
  }
  try {
    // For the rest of this block the shared scanner reads Text; the destructor restores the
    // previous input, on an exception too.
    tetris::Tetris_Input input(Text);
    Tetris_Lines own;
    tetris::Parse_State state;
    state.Debug = debug;
    state.Lines = lines != nullptr ? lines : &own;
    tetris::Tetris_parser parser(state);
    // A syntax error, or a failure flagged by the grammar actions, gives no model.
    if (parser.parse() != 0 || state.Failed) return nullptr;
    return std::move(state.The_Tetris);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "Warning: not enough memory: %s not created\n", "piece");
    return nullptr;
  }
}

Tetris Read_Tetris(const std::string& File_Name, bool debug, Tetris_Lines* lines) {
  // Standard input stays open: a later read from it remains possible.
  if (File_Name.empty()) return Read_Tetris(stdin, debug, lines);
  FILE* in = std::fopen(File_Name.c_str(), "r");
  if (in == nullptr) {
    std::printf("Error: could not open file %s for reading.\n", File_Name.c_str());
    return nullptr;
  }
  // The stream reader leaves the file open, so it is closed here.
  Tetris T = Read_Tetris(in, debug, lines);
  std::fclose(in);
  return T;
}

// Prints one column-height pair per occupied column on a LoProf line, then a HiProf line, then a
// blank line. Both lines test LoProf, so they name the same columns: column 2 holding 0 and 1
// gives "LoProf  2 0" and "HiProf  2 1".
void Write_Piece(const PIECE_DESC& P, FILE* Output) {
  std::fprintf(Output, "LoProf ");
  for (int c = 0; c < P.Nb_Columns; ++c)
    if (P.LoProf[static_cast<std::size_t>(c)] != -1)
      std::fprintf(Output, " %d %d", c, P.LoProf[static_cast<std::size_t>(c)]);
  std::fprintf(Output, "\n");
  std::fprintf(Output, "HiProf ");
  for (int c = 0; c < P.Nb_Columns; ++c)
    if (P.LoProf[static_cast<std::size_t>(c)] != -1)
      std::fprintf(Output, " %d %d", c, P.HiProf[static_cast<std::size_t>(c)]);
  std::fprintf(Output, "\n");
  std::fprintf(Output, "\n");
}

void Write_Tetris(const TETRIS& T, FILE* Output) {
  std::fprintf(Output, "Columns %d\n\n", T.Nb_Columns);
  for (int i = 0; i < T.Nb_Pieces; ++i) {
    const auto k = static_cast<std::size_t>(i);
    std::fprintf(Output, "Piece %d\n", i + 1);
    if (text::whole(T.Weight[k]))
      std::fprintf(Output, "Weight %d\n", static_cast<int>(T.Weight[k]));
    else
      std::fprintf(Output, "Weight %f\n", T.Weight[k]);
    std::fprintf(Output, "Color %s\n", T.Color[k].c_str());
    Write_Piece(*T.Piece[k], Output);
  }
}

}  // namespace orv::mp
