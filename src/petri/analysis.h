// Structural checks of a Petri net that the code generators and simulators
// need before they accept it (constant or integral delays, routings they can
// simulate, real sources, no zero-time cycle), the time scale that turns real
// delays into integer ticks, and the zero-time layering of transitions.
//
// Objects with a non-zero Tag are left out of every check and measure.
// Nothing here prints: each analysis returns its result with the messages
// it has for the user (numbering objects from 0), and the program writes
// them where its own texts go, at the point they belong.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "common/petri_net.h"

namespace orv::pn {

// Usual tolerance of Is_Integer.
inline constexpr double Epsilon = 1e-5;

// Bad-element list: element 0 holds the count n, entry k (1..n) is the pair
// (kind, number) at elements 2k-1 and 2k, kind 0 a transition, 1 a place.
// Callers may pre-size it; it grows when an entry would not fit.
using Report = std::vector<int>;
void Add_Report_Entry(Report& report, int kind, int number);

// What an analysis has to tell, in the order it arose: whole lines with
// their newline, except in a trace, which may come in pieces of a line.
using Messages = std::vector<std::string>;

// Writes them one after the other, as they are, to f.
void Write_Messages(const Messages& messages, FILE* f);

// A predicate's verdict: ok is 1 when the net passes, 0 otherwise.
struct Check {
  int ok = 1;
  Messages messages;
};

// Without report_mode a predicate stops at the first failure; with it every
// object is visited, and failures are appended to report when one is given.
Check Has_All_Deterministic_Transitions(const PetriNet& net, int report_mode, Report* report);
Check Has_All_Deterministic_Places(const PetriNet& net, int report_mode, Report* report);
Check Has_All_Deterministic_Objects(const PetriNet& net, int report_mode, Report* report);
Check Has_All_Routing_Places(const PetriNet& net, int report_mode, Report* report);
Check Has_Simulable_Places(const PetriNet& net, int report_mode, Report* report);
Check Has_Integral_Transitions(const PetriNet& net, int report_mode, int sources_too,
                               Report* report);
Check Has_Real_Sources(const PetriNet& net, int report_mode, Report* report);

// A transition with no input, or whose only input place is fed only by it.
int Is_Source_Transition(const PetriNet& net, int t);

// The first law parameter (0.0 without a law).
double Delay_Of(const LAW_DESC* law);

// Whether x lies within epsilon of an integer.
int Is_Integer(double x, double epsilon = Epsilon);
int gcd(int a, int b);

struct Time_Scale {
  int scale = 0;
  Messages messages;
};

// scale is the largest divisor of Scale that keeps every delay and lag,
// counted in ticks of 1/scale, integral; 0 when some delay cannot be made
// integral or Scale is not positive. With Testing, every object is checked
// and the bad ones are listed in Bad_Objects. With debug (a program's
// "-debug") the messages also name each source let off for its real delay.
Time_Scale Find_Time_Scale(const PetriNet& net, int Sources_Also, int Scale, int Testing,
                           Report* Bad_Objects, bool debug = false);

// -1e12 when there is nothing to measure.
double Max_Lag(const PetriNet& net);
double Max_Delay(const PetriNet& net);
int Nb_Available_Tokens(const PL_DES& place, int t);

struct Layering {
  int ok = 0;                // 0 when there is a zero-time cycle
  LAYER_STRUCT layers;       // when ok
  std::vector<int> cycle;    // when not: one cycle's transitions, in order
  Messages messages;
};

// Levels of transitions such that a transition comes after every transition
// it depends on at the same instant, or the report of a zero-time cycle.
// With debug (a program's "-debug") the messages also trace the dependency
// matrix and the search for the cycle.
Layering topological_analysis(const PetriNet& net, bool debug = false);
// The levels as the "-debug" dumps show them.
std::string Layer_Struct_Text(const LAYER_STRUCT& layers);
void Free_Layer_Struct(LAYER_STRUCT& layers);

}  // namespace orv::pn
