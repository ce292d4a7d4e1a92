/* Tables of the event graph, written by fennock. Transitions and
   places are numbered from 0. */

/* Laws: letter, first parameter in Law_Params, number of parameters. */
static const double Law_Params[NB_LAW_PARAMS + 1] = {
  1, 1, 0, 0
};
static const int Trans_Law[NB_TRANS] = {
  'C', 'C'
};
static const int Trans_Law_Start[NB_TRANS] = {
  0, 1
};
static const int Trans_Law_Count[NB_TRANS] = {
  1, 1
};
static const int Place_Law[NB_PLACES + 1] = {
  'C', 'C'
};
static const int Place_Law_Start[NB_PLACES + 1] = {
  2, 3
};
static const int Place_Law_Count[NB_PLACES + 1] = {
  1, 1
};

/* Output places of each transition, in the order their tables are drawn. */
static const int Out_Start[NB_TRANS + 1] = {
  0, 1, 2
};
static const int Out_Place[NB_PLACES + 1] = {
  1, 0
};

/* Transitions in evaluation order; the inputs of Order[i] are
   In_Start[i] .. In_Start[i + 1] - 1. */
static const int Order[NB_TRANS] = {
  0, 1
};
static const int In_Start[NB_TRANS + 1] = {
  0, 1, 2
};
static const int In_Upstream[NB_PLACES + 1] = {
  1, 0
};
static const int In_Place[NB_PLACES + 1] = {
  0, 1
};
static const int In_Tokens[NB_PLACES + 1] = {
  8000000, 8000000
};
static const int In_Lag[NB_PLACES + 1] = {
  0, 8000000
};
static const double Lags[NB_LAGS + 1];
