// The ATM network configuration shared by the network generators: switches
// built of 2x2 self-routing stages, sessions whose cells cross a chain of
// switches, their source laws and their routes through each switch.
#pragma once

#include <cstdio>
#include <vector>

#include "common/law.h"

namespace orv::atm {

// The name the configuration messages carry: the generator that reads,
// gossamel unless another sets its own.
inline const char* kTag = "gossamel";

struct CONFIG {
  int NbSwitch = 0;
  std::vector<int> SwitchSize, capaIn, capaOut;
  std::vector<int> Layer;  // log2(size) - 1: the internal stage columns
  int NbSession = 0;
  std::vector<LawPtr> SourceLaw;
  std::vector<int> NbThrough;
  std::vector<std::vector<int>> NumSw;  // [session][crossing] -> switch
  std::vector<int> Nsessions;           // crossings declared per switch
  // [session][crossing] -> row from 1 in each column of that switch.
  std::vector<std::vector<std::vector<int>>> Rows;
  // [switch] -> the crossings of it, in session order: the tables hold what
  // each session crosses, never sessions times switches.
  struct Crossing {
    int s, t;
  };
  std::vector<std::vector<Crossing>> Through;
  std::vector<std::vector<int>> Idle;  // [switch] -> the route of no session

  // The crossing (from 0) of switch k in the path of session s; -1 when
  // the session does not pass there.
  int crossing(int s, int k) const;
  bool crosses(int s, int k) const { return crossing(s, k) >= 0; }
  // [column] -> row from 1; -1 (0 in the last column) where the session
  // does not pass.
  const std::vector<int>& route(int s, int k) const;
  // The port (from 1) of session s at switch k: the sessions crossing k are
  // numbered in the order they are read.
  int port(int k, int s) const;
};

// Reads one law in configuration notation; null after a message on msg.
LawPtr Get_Law(FILE* in, int Session_Nb, FILE* msg, bool& bad);

// Reads and routes the configuration. Messages of the reading go to msg;
// errors that make the configuration unusable go to stderr. False after an
// error: the configuration is then not to be written out.
bool Read_Config(FILE* in, CONFIG& cf, FILE* msg);

}  // namespace orv::atm
