#pragma once
// The registration code of an organisation-year and its three base-62 digits.
//
// A code is twelve characters: the region code (2), 1000 × department +
// organisation number in three base-62 digits (3), the profile letter "m",
// the letter "p", and the computer number (5): "000" and the two-digit
// department in codes the register makes, "00001" after a code replacement.

#include <QString>

namespace voskel::register_ {

/// The base-62 digits in value order; letter case is significant ("a" is 10, "A" is 36).
inline constexpr auto base62Digits = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

/// The largest number three base-62 digits hold: 62³ − 1.
inline constexpr int largestThreeDigitNumber = 62 * 62 * 62 - 1;

/// wrk1062: `number` as three base-62 digits, most significant first
/// (12345 gives "3d7"); a number outside 0..62³ − 1 is brought to the nearer end.
[[nodiscard]] QString wrk1062(int number);

/// wrk6210: three base-62 digits as six decimal digits with leading zeros
/// ("q0T" gives "099999"). A character outside the alphabet counts as −1, so
/// the value can be negative, and then the six characters end in the minus
/// sign and the digits.
[[nodiscard]] QString wrk6210(const QString& digits);

/// The organisation number typed, brought into 1..999.
[[nodiscard]] int clampOrganisationNumber(int typed);

/// The code the register makes for an organisation of a department:
/// region code + wrk1062(1000 × department + organisation number) + "mp000" +
/// the department as two digits.
[[nodiscard]] QString newRegistrationCode(const QString& regionCode, int department, int organisationNumber);

/// The code a code replacement gives: region code + wrk1062(1000 × department +
/// organisation number) + "mp00001".
[[nodiscard]] QString replacementCode(const QString& regionCode, int department, int organisationNumber);

/// Whether `code` is twelve Latin letters and digits, as every registration code is.
[[nodiscard]] bool isRegistrationCodeText(const QString& code);

/// What a stored code says of itself, as the code replacement shows it.
struct CodeParts
{
    QString regionCode;  ///< characters 1-2
    int department = 0;  ///< characters 2-3 of wrk6210 of characters 3-5
    int organisationNumber = 0;  ///< characters 4-6 of wrk6210 of characters 3-5
    QString computerNumber;  ///< characters 8-12, left-filled with zeros to five characters
};

/// The parts of a stored code.
[[nodiscard]] CodeParts codeParts(const QString& code);

}  // namespace voskel::register_
