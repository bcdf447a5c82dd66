#pragma once
// The lenient date parse as a state machine over the lexed pieces of the text: each piece (a number
// and what follows it, a month name, a day name ...) moves the state on; a final state turns the
// numbers seen so far into a date or a time.
#include <cstdint>

namespace qm::dotnet::detail {

// What a lexed piece was.
enum class Piece : std::uint8_t {
  End,
  NumEnd,
  NumAmPm,
  NumSpace,
  NumDateSep,
  NumTimeSep,
  MonthEnd,
  MonthSpace,
  MonthDateSep,
  NumDateSuffix,
  NumTimeSuffix,
  DayOfWeek,
  YearSpace,
  YearDateSep,
  YearEnd,
  TimeZone,
  Era,
  NumUtcTimeMark,
  Unused,
  NumLocalTimeMark,
  None,  // a piece that does not move the state (an ignorable symbol, a designator on its own)
};
inline constexpr int kPieceKinds = 20;

// Where the parse stands. The names read as what has been seen: N a number, M a month name, Y a
// year, d a date separator after the last one, S a suffixed number, t a time separator. States after
// Error are final: they fix the date or time of the numbers seen and the parse starts over.
enum class ParseState : std::uint8_t {
  Begin,
  N,
  NN,
  D_Nd,
  D_NN,
  D_NNd,
  D_M,
  D_MN,
  D_NM,
  D_MNd,
  D_NDS,
  D_Y,
  D_YN,
  D_YNd,
  D_YM,
  D_YMd,
  D_S,
  T_S,
  T_Nt,
  T_NNt,
  Error,
  DX_NN,
  DX_NNN,
  DX_MN,
  DX_NM,
  DX_MNN,
  DX_DS,
  DX_DSN,
  DX_NDS,
  DX_NNDS,
  DX_YNN,
  DX_YMN,
  DX_YN,
  DX_YM,
  TX_N,
  TX_NN,
  TX_NNN,
  TX_TS,
  DX_NNY,
};

ParseState NextState(ParseState state, Piece piece);

}  // namespace qm::dotnet::detail
