#pragma once
// Number helpers shared by the screens: the share rounding of the dose
// references and the display texts of thousands and of doses.

#include "platform/decimal.h"

#include <QString>

namespace voskel::shell {

/// Rnd_1: 0 for a value that is not positive; otherwise the value to one
/// decimal from 10 upwards and to two decimals below 10, halves away from zero.
[[nodiscard]] Decimal Rnd_1(Decimal value);

/// RoundP_1: a count of thousandths shown in whole units, as RoundD_1 shows
/// 0.001 × value.
[[nodiscard]] QString RoundP_1(Decimal value);

/// RoundD_1: empty for a value that is not positive; otherwise the value to a
/// whole number from 10 upwards, to one decimal from 1, to two below 1, with a
/// decimal comma, and a whole number of four to nine digits grouped by three
/// with blanks ("1 234 567").
[[nodiscard]] QString RoundD_1(Decimal value);

}  // namespace voskel::shell
