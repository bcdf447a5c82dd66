/*
 * Decides which sequences of pieces can form a date or time in the lenient parse. Each step looks
 * up the current state and the next piece in one constant table and yields the state to go on
 * with; no values pass through here and nothing is remembered between calls. The caller keeps the
 * state, starting from Begin, and hands a final one (the DX_ and TX_ entries) to
 * LenientParser::finish, which gives the collected numbers their meaning. The table judges shape
 * only, so a month of 13 gets through and is turned down later.
 */
#include "core/dotnet/date_parse_state.h"

namespace qm::dotnet::detail {
namespace {

using S = ParseState;

// One row per non-final state, one column per Piece (End ... NumLocalTimeMark).
constexpr S kNext[][kPieceKinds] = {
    // Begin
    {S::Begin, S::Error, S::TX_N, S::N,   S::D_Nd,  S::T_Nt,  S::Error, S::D_M,   S::D_M,   S::D_S,
     S::T_S,   S::Begin, S::D_Y,  S::D_Y, S::Error, S::Begin, S::Begin, S::Error, S::Error, S::Error},
    // N
    {S::Error, S::DX_NN, S::Error, S::NN,    S::D_NNd, S::Error, S::DX_NM, S::D_NM,  S::D_MNd, S::D_NDS,
     S::Error, S::N,     S::D_YN,  S::D_YNd, S::DX_YN, S::N,     S::N,     S::Error, S::Error, S::Error},
    // NN
    {S::DX_NN, S::DX_NNN, S::TX_N,   S::DX_NNN, S::Error,  S::T_Nt, S::DX_MNN, S::DX_MNN, S::Error, S::Error,
     S::T_S,   S::NN,     S::DX_NNY, S::Error,  S::DX_NNY, S::NN,   S::NN,     S::Error,  S::Error, S::Error},
    // D_Nd
    {S::Error, S::DX_NN, S::Error, S::D_NN,  S::D_NNd, S::Error, S::DX_NM, S::D_MN,  S::D_MNd, S::Error,
     S::Error, S::D_Nd,  S::D_YN,  S::D_YNd, S::DX_YN, S::Error, S::D_Nd,  S::Error, S::Error, S::Error},
    // D_NN
    {S::DX_NN, S::DX_NNN, S::TX_N,   S::DX_NNN, S::Error,  S::T_Nt,  S::DX_MNN, S::DX_MNN, S::Error, S::DX_DS,
     S::T_S,   S::D_NN,   S::DX_NNY, S::Error,  S::DX_NNY, S::Error, S::D_NN,   S::Error,  S::Error, S::Error},
    // D_NNd
    {S::Error, S::DX_NNN, S::DX_NNN, S::DX_NNN, S::Error,  S::Error, S::DX_MNN, S::DX_MNN, S::Error, S::DX_DS,
     S::Error, S::D_NNd,  S::DX_NNY, S::Error,  S::DX_NNY, S::Error, S::D_NNd,  S::Error,  S::Error, S::Error},
    // D_M
    {S::Error, S::DX_MN, S::Error, S::D_MN,  S::D_MNd, S::Error, S::Error, S::Error, S::Error, S::Error,
     S::Error, S::D_M,   S::D_YM,  S::D_YMd, S::DX_YM, S::Error, S::D_M,   S::Error, S::Error, S::Error},
    // D_MN
    {S::DX_MN, S::DX_MNN, S::DX_MNN, S::DX_MNN, S::Error,  S::T_Nt,  S::Error, S::Error, S::Error, S::DX_DS,
     S::T_S,   S::D_MN,   S::DX_YMN, S::Error,  S::DX_YMN, S::Error, S::D_MN,  S::Error, S::Error, S::Error},
    // D_NM
    {S::DX_NM, S::DX_MNN, S::DX_MNN, S::DX_MNN, S::Error,  S::T_Nt,  S::Error, S::Error, S::Error, S::DX_DS,
     S::T_S,   S::D_NM,   S::DX_YMN, S::Error,  S::DX_YMN, S::Error, S::D_NM,  S::Error, S::Error, S::Error},
    // D_MNd
    {S::Error, S::DX_MNN, S::Error,  S::DX_MNN, S::Error,  S::Error, S::Error, S::Error, S::Error, S::Error,
     S::Error, S::D_MNd,  S::DX_YMN, S::Error,  S::DX_YMN, S::Error, S::D_MNd, S::Error, S::Error, S::Error},
    // D_NDS
    {S::DX_NDS, S::DX_NNDS, S::DX_NNDS, S::DX_NNDS, S::Error, S::T_Nt,  S::Error, S::Error, S::Error, S::D_NDS,
     S::T_S,    S::D_NDS,   S::Error,   S::Error,   S::Error, S::Error, S::D_NDS, S::Error, S::Error, S::Error},
    // D_Y
    {S::Error, S::DX_YN, S::Error, S::D_YN,  S::D_YNd, S::Error, S::DX_YM, S::D_YM,  S::D_YMd, S::D_YM,
     S::Error, S::D_Y,   S::Error, S::Error, S::Error, S::Error, S::D_Y,   S::Error, S::Error, S::Error},
    // D_YN
    {S::DX_YN, S::DX_YNN, S::DX_YNN, S::DX_YNN, S::Error, S::Error, S::DX_YMN, S::DX_YMN, S::Error, S::Error,
     S::Error, S::D_YN,   S::Error,  S::Error,  S::Error, S::Error, S::D_YN,   S::Error,  S::Error, S::Error},
    // D_YNd
    {S::Error, S::DX_YNN, S::DX_YNN, S::DX_YNN, S::Error, S::Error, S::DX_YMN, S::DX_YMN, S::Error, S::Error,
     S::Error, S::D_YN,   S::Error,  S::Error,  S::Error, S::Error, S::D_YN,   S::Error,  S::Error, S::Error},
    // D_YM
    {S::DX_YM, S::DX_YMN, S::DX_YMN, S::DX_YMN, S::Error, S::Error, S::Error, S::Error, S::Error, S::Error,
     S::Error, S::D_YM,   S::Error,  S::Error,  S::Error, S::Error, S::D_YM,  S::Error, S::Error, S::Error},
    // D_YMd
    {S::Error, S::DX_YMN, S::DX_YMN, S::DX_YMN, S::Error, S::Error, S::Error, S::Error, S::Error, S::Error,
     S::Error, S::D_YM,   S::Error,  S::Error,  S::Error, S::Error, S::D_YM,  S::Error, S::Error, S::Error},
    // D_S
    {S::DX_DS, S::DX_DSN, S::TX_N,  S::T_Nt,  S::Error, S::T_Nt,  S::Error, S::Error, S::Error, S::D_S,
     S::T_S,   S::D_S,    S::Error, S::Error, S::Error, S::Error, S::D_S,   S::Error, S::Error, S::Error},
    // T_S
    {S::TX_TS, S::TX_TS, S::TX_TS, S::T_Nt, S::D_Nd,  S::Error, S::D_M, S::D_M,   S::D_M,   S::Error,
     S::T_S,   S::T_S,   S::D_Y,   S::D_Y,  S::Error, S::T_S,   S::T_S, S::Error, S::Error, S::Error},
    // T_Nt
    {S::Error, S::TX_NN, S::TX_NN, S::TX_NN, S::Error, S::T_NNt, S::DX_NM, S::D_NM,  S::Error, S::Error,
     S::T_S,   S::Error, S::Error, S::Error, S::Error, S::T_Nt,  S::T_Nt,  S::TX_NN, S::Error, S::TX_NN},
    // T_NNt
    {S::Error, S::TX_NNN, S::TX_NNN, S::TX_NNN, S::Error, S::Error, S::Error, S::Error,  S::Error, S::Error,
     S::T_S,   S::T_NNt,  S::Error,  S::Error,  S::Error, S::T_NNt, S::T_NNt, S::TX_NNN, S::Error, S::TX_NNN},
};

}  // namespace

// Gives the state that follows from one piece, without side effects, so a caller may also use it
// to test a piece before accepting it, as LenientParser::dateOrOffset does. For example, the End
// piece turns NN into DX_NN, since two numbers can be a date, but turns N into Error, since one
// number alone cannot.
ParseState NextState(ParseState state, Piece piece) {
  // Error and the final states after it have no row in the table, so they must return before the
  // lookup; this also makes Error permanent. Piece::None has no column and leaves the state as it
  // is.
  if (state >= ParseState::Error || piece == Piece::None) return state;
  // The enum values are the subscripts, so rows must stay in the order of ParseState and columns
  // in the order of Piece. A new state or piece needs its row or column at the matching place. A
  // row that is too short still compiles, and its missing entries become the zero value, Begin.
  return kNext[static_cast<int>(state)][static_cast<int>(piece)];
}

}  // namespace qm::dotnet::detail
