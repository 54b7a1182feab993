#include "platform/dbf/field_bytes.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace voskel::dbf {
namespace {

/// A double as an exact decimal; nothing for an infinity, a NaN or a value
/// beyond the range of exact numbers.
std::optional<Decimal> decimalOfDouble(double value, int decimals)
{
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    char text[400];
    const auto written = decimals > 0
        ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, std::min(decimals, 18))
        : std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (written.ec != std::errc()) {
        return std::nullopt;
    }
    const std::string_view digits(text, static_cast<std::size_t>(written.ptr - text));
    return Decimal::parse(digits);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\0';
}

/// The value of an N or F field as dBASE writers lay it out: blanks before
/// (and after, from writers that align to the left), a minus right before the
/// digits, digits, and one point with at most the field's decimals after it;
/// ".5" and "-.5" are values below 1 as writers of narrow fields leave them.
/// A blank field is 0. Anything else is nothing: the stars of a value that
/// did not fit, letters, an exponent, a plus, a comma, a blank between the
/// digits, and a number beyond the range of exact numbers.
std::optional<Decimal> storedDecimal(const char* stored, int length, int decimals)
{
    int at = 0;
    int end = length;
    while (at < end && isBlank(stored[at])) {
        ++at;
    }
    while (end > at && isBlank(stored[end - 1])) {
        --end;
    }
    if (at == end) {
        return Decimal();
    }
    const bool negative = stored[at] == '-';
    if (negative) {
        ++at;
    }
    constexpr std::uint64_t greatest = std::numeric_limits<std::int64_t>::max();
    // The magnitude of the least int64 is one more than that of the greatest.
    const std::uint64_t largest = greatest + (negative ? 1 : 0);
    std::uint64_t units = 0;
    int places = -1;  // digits after the point; -1 before one
    bool digits = false;
    for (; at < end; ++at) {
        const char c = stored[at];
        if (c == '.' && places < 0 && decimals > 0) {
            places = 0;
            continue;
        }
        if (c < '0' || c > '9' || places == decimals) {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // The first test is of a constant and settles nearly every digit.
        if (units > (greatest - 9) / 10 && units > (largest - digit) / 10) {
            return std::nullopt;
        }
        units = units * 10 + digit;
        digits = true;
        if (places >= 0) {
            ++places;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    return Decimal(static_cast<std::int64_t>(negative ? 0 - units : units), std::max(places, 0));
}

#if defined(__SSE2__)
/// storedDecimal's judgement of an N or F field of at most sixteen bytes, of
/// which sixteen may be read, taken from masks of its bytes' kinds: bit i
/// stands for byte i. Sixteen digits cannot pass the range of exact numbers.
bool holdsShortDecimal(const char* stored, int length, int decimals)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored));
    const unsigned field = (1U << length) - 1;
    const auto bytesOf = [&](char c) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)))) & field;
    };
    const unsigned blanks = bytesOf(' ') | bytesOf('\0');
    // Bytes past 0x7F compare as negative, below '0'.
    const __m128i digitBytes
        = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
    const unsigned digits = static_cast<unsigned>(_mm_movemask_epi8(digitBytes)) & field;
    if ((blanks | digits) == field) {
        // Blanks, or a count: its digits one run.
        const unsigned run = digits >> std::countr_zero(digits | (1U << 31));
        return (run & (run + 1)) == 0;
    }
    const unsigned minus = bytesOf('-');
    const unsigned point = bytesOf('.');
    if ((blanks | minus | point | digits) != field || digits == 0) {
        return false;
    }
    // The text between the blanks: no blank inside it, a minus only first,
    // one point at most, and no more digits after it than the field's decimals.
    const unsigned text = minus | point | digits;
    const int first = std::countr_zero(text);
    const int last = std::bit_width(text) - 1;
    const unsigned between = ((2U << last) - 1) & ~((1U << first) - 1);
    if ((blanks & between) != 0 || (minus != 0 && minus != 1U << first)) {
        return false;
    }
    return point == 0 || ((point & (point - 1)) == 0 && decimals > 0 && last - std::countr_zero(point) <= decimals);
}
#endif

/// Whether storedNumber finds a number in `field`'s bytes at `stored`, of
/// which `room` bytes may be read.
bool holdsNumber(const Field& field, const char* stored, [[maybe_unused]] int room)
{
    switch (field.type) {
    case FieldType::Numeric:
    case FieldType::Float:
#if defined(__SSE2__)
        if (field.length <= 16 && room >= 16) {
            return holdsShortDecimal(stored, field.length, field.decimals);
        }
#endif
        return storedDecimal(stored, field.length, field.decimals).has_value();
    case FieldType::Double:
        return storedNumber(field, stored).has_value();
    default:
        return true;
    }
}

/// Writes the text of a number as an N or F field of `field`'s width holds it
/// into `stored`, right-aligned after blanks; false when it does not fit. It is
/// the text of Decimal::toString(decimals), laid out in place: a table of
/// figures sets many numbers, and building each text as a string was most of
/// its cost.
bool writeNumberText(Decimal value, const Field& field, char* stored)
{
    const Decimal exact = value.rounded(field.decimals);
    if (exact.scale() != field.decimals) {
        return false;
    }
    const int decimals = field.decimals;
    const bool negative = exact.units() < 0;
    std::uint64_t magnitude = static_cast<std::uint64_t>(exact.units());
    if (negative) {
        magnitude = std::uint64_t(0) - magnitude;
    }
    // The digits, last first, with zeros so that one stands before the point.
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    while (count <= decimals) {
        digits[count++] = '0';
    }
    int wholeDigits = count - decimals;
    int size = (negative ? 1 : 0) + count + (decimals > 0 ? 1 : 0);
    if (size > field.length && decimals > 0 && wholeDigits == 1 && digits[count - 1] == '0') {
        // "0.5" reads the same as ".5": a zero before the point is the only thing that may go.
        wholeDigits = 0;
        --size;
    }
    if (size > field.length) {
        return false;
    }
    char* out = stored;
    std::memset(out, ' ', static_cast<std::size_t>(field.length - size));
    out += field.length - size;
    if (negative) {
        *out++ = '-';
    }
    for (int i = decimals + wholeDigits - 1; i >= decimals; --i) {
        *out++ = digits[i];
    }
    if (decimals > 0) {
        *out++ = '.';
        for (int i = decimals - 1; i >= 0; --i) {
            *out++ = digits[i];
        }
    }
    return true;
}

}  // namespace

quint32 littleEndian(const char* bytes, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

void putLittleEndian(char* bytes, quint64 value, int size)
{
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

quint32 bigEndian(const uchar* bytes)
{
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | bytes[3];
}

QByteArray bigEndianBytes(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);
    }
    return bytes;
}

bool isNumberType(FieldType type)
{
    return type == FieldType::Numeric || type == FieldType::Float || type == FieldType::Integer
        || type == FieldType::Double || type == FieldType::Currency;
}

bool isBlankedWithSpaces(const Field& field)
{
    switch (field.type) {
    case FieldType::Character:
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Logical:
    case FieldType::Date:
        return true;
    case FieldType::Memo:
        return field.length != 4;
    default:
        return false;
    }
}

QByteArrayView withoutTrailingBlanks(QByteArrayView bytes)
{
    qsizetype end = bytes.size();
    while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0')) {
        --end;
    }
    return bytes.first(end);
}

std::optional<Decimal> storedNumber(const Field& field, const char* stored)
{
    switch (field.type) {
    case FieldType::Numeric:
    case FieldType::Float:
        return storedDecimal(stored, field.length, field.decimals);
    case FieldType::Integer:
        return Decimal::whole(static_cast<std::int32_t>(littleEndian(stored, 4)));
    case FieldType::Currency: {
        std::int64_t units = 0;
        std::memcpy(&units, stored, 8);
        return Decimal(qFromLittleEndian(units), 4);
    }
    case FieldType::Double: {
        double value = 0;
        std::memcpy(&value, stored, 8);
        return decimalOfDouble(qFromLittleEndian(value), field.decimals);
    }
    default:
        return Decimal();
    }
}

std::optional<int> firstFieldWithoutNumber(const Layout& layout, const std::vector<int>& offsets, int recordLength,
    const char* record, const std::vector<int>& fields)
{
    for (const int field : fields) {
        const int offset = offsets[field];
        if (!holdsNumber(layout[field], record + offset, recordLength - offset)) {
            return field;
        }
    }
    return std::nullopt;
}

bool writeNumberBytes(Decimal value, const Field& field, char* stored)
{
    switch (field.type) {
    case FieldType::Numeric:
    case FieldType::Float:
        return writeNumberText(value, field, stored);
    case FieldType::Integer: {
        const Decimal whole = value.rounded(0);
        if (whole.scale() != 0 || whole.units() < std::numeric_limits<std::int32_t>::min()
            || whole.units() > std::numeric_limits<std::int32_t>::max()) {
            return false;
        }
        putLittleEndian(stored, static_cast<quint64>(whole.units()), 4);
        return true;
    }
    case FieldType::Currency: {
        const auto units = value.rounded(4).rescaled(4);
        if (!units || units->scale() != 4) {
            return false;
        }
        putLittleEndian(stored, static_cast<quint64>(units->units()), 8);
        return true;
    }
    case FieldType::Double: {
        const double number = value.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &number, 8);
        putLittleEndian(stored, bits, 8);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace voskel::dbf
