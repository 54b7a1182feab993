#pragma once
// Turning the overflow of an exact operation into a failure that names the
// figure being computed.

#include "platform/decimal.h"
#include "platform/result.h"

#include <QByteArray>
#include <optional>

namespace voskel::tables {

/// The computed value of `figure` (a field name such as "pp187"), or a
/// failure when it left the range of exact numbers.
[[nodiscard]] Result<Decimal> exactly(std::optional<Decimal> value, const QByteArray& figure);

}  // namespace voskel::tables
