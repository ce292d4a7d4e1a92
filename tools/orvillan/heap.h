#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "maxplus/interaction_graph.h"

namespace orv::mp {

// A heap of pieces of height 1 and weight 1, each piece held as the columns
// it covers (increasing), so its size follows the cover, not columns x pieces.
struct Clique_Heap {
  int Nb_Columns = 0;
  std::vector<std::vector<int>> Columns;  // per piece
  std::vector<std::string> Color;         // per piece
};

// The heap of pieces equivalent to an interaction graph of equal weights,
// coloured; null after a message when no cover of cliques of at most
// max_size nodes is found or the heap would be too large. Debug (the
// program's "-debug") lists the cliques and the colours.
std::unique_ptr<Clique_Heap> Interaction_To_Heap(const INTERACTION_GRAPH& G, int max_size,
                                                 bool optimize, bool greedy, bool Debug = false);

// The heap in the heap-of-pieces language, as Write_Tetris writes it.
void Write_Clique_Heap(const Clique_Heap& H, FILE* Output);

}  // namespace orv::mp
