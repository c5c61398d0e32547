/*
 * Parses the host of a URL into an IPv4 address, an IPv6 address or a domain name, and writes it
 * in one normal form. Text in brackets is read into the eight IPv6 pieces and written back from
 * them. Other text is percent-decoded, mapped to ASCII and searched for forbidden characters, and
 * only then does its last label decide between IPv4 and domain. That order matters, because each
 * step works on what the one before it produced. A failure ends parsing with a fixed message.
 */
#include "util/url/host.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <unicode/uidna.h>

#include "util/text/unicode.h"
#include "util/text/utf8.h"
#include "util/url/percent.h"

namespace quv::util::url {
namespace {

constexpr const char* invalid_ipv4 = "invalid IPv4 address";
constexpr const char* invalid_ipv6 = "invalid IPv6 address";
constexpr const char* invalid_idna = "invalid international domain name";
constexpr const char* invalid_domain_character = "invalid domain character";

// Anything larger than an IPv4 address fails anyway; stopping there keeps
// long digit runs from overflowing.
constexpr std::uint64_t number_cap = std::uint64_t(1) << 40;

// Returns at least one part, so callers may use back() unchecked. Empty text gives one empty part,
// and "a." gives "a" and an empty one.
std::vector<std::string_view> split_dots(std::string_view text)
{
    std::vector<std::string_view> parts;
    while (true) {
        std::size_t dot = text.find('.');
        parts.push_back(text.substr(0, dot));
        if (dot == text.npos)
            return parts;
        text = text.substr(dot + 1);
    }
}

int digit_value(char c, int radix)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < radix ? value : -1;
}

// One part of an IPv4 address: decimal, octal with a leading 0, or
// hexadecimal with 0x.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input)
{
    if (input.empty())
        return std::nullopt;
    int radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
    // A bare 0x has no digits left and reads as 0.
    std::uint64_t value = 0;
    for (char c : input) {
        int digit = digit_value(c, radix);
        if (digit < 0)
            return std::nullopt;
        value = std::min(value * radix + digit, number_cap);
    }
    return value;
}

bool ends_in_a_number(std::string_view domain)
{
    std::vector<std::string_view> parts = split_dots(domain);
    if (parts.back().empty()) {
        if (parts.size() == 1)
            return false;
        parts.pop_back();
    }
    std::string_view last = parts.back();
    bool all_digits = !last.empty() && last.find_first_not_of("0123456789") == last.npos;
    return all_digits || parse_ipv4_number(last).has_value();
}

Result<Host> parse_ipv4(std::string_view domain)
{
    std::vector<std::string_view> parts = split_dots(domain);
    if (parts.back().empty() && parts.size() > 1)
        parts.pop_back();
    if (parts.size() > 4)
        return fail(invalid_ipv4);
    std::vector<std::uint64_t> numbers;
    for (std::string_view part : parts) {
        std::optional<std::uint64_t> number = parse_ipv4_number(part);
        if (!number)
            return fail(invalid_ipv4);
        numbers.push_back(*number);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255)
            return fail(invalid_ipv4);
    }
    std::uint64_t address = numbers.back();
    // The last number fills all bytes the earlier ones leave. For 127.1 there are two numbers, so
    // the last must be below 2^24; adding 127 << 24 to 1 gives 127.0.0.1.
    if (address >= (std::uint64_t(1) << (8 * (5 - numbers.size()))))
        return fail(invalid_ipv4);
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        address += numbers[i] << (8 * (3 - i));
    return Host { HostKind::Ipv4,
        fmt::format(
            "{}.{}.{}.{}", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF, address & 0xFF) };
}

// The dotted-quad tail of an IPv6 address, written into two pieces.
bool parse_embedded_ipv4(std::string_view input, std::array<std::uint16_t, 8>& pieces, int& index)
{
    if (index > 6)
        return false;
    int numbers_seen = 0;
    std::size_t pointer = 0;
    while (pointer < input.size()) {
        int value = -1;
        if (numbers_seen > 0) {
            if (input[pointer] != '.' || numbers_seen >= 4)
                return false;
            ++pointer;
        }
        if (pointer >= input.size() || input[pointer] < '0' || input[pointer] > '9')
            return false;
        while (pointer < input.size() && input[pointer] >= '0' && input[pointer] <= '9') {
            int digit = input[pointer] - '0';
            // A 0 followed by another digit is refused, so 01 fails here, although
            // parse_ipv4_number would read it as octal.
            if (value == 0)
                return false;
            value = value < 0 ? digit : value * 10 + digit;
            if (value > 255)
                return false;
            ++pointer;
        }
        // Two numbers share a piece: 192 is stored first, then 168 makes it 192 * 256 + 168 =
        // 0xC0A8, and index moves on after the second and fourth number.
        pieces[index] = static_cast<std::uint16_t>(pieces[index] * 0x100 + value);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4)
            ++index;
    }
    return numbers_seen == 4;
}

std::optional<std::array<std::uint16_t, 8>> parse_ipv6_pieces(std::string_view input)
{
    std::array<std::uint16_t, 8> pieces {};
    int index = 0;
    std::optional<int> compress;
    std::size_t pointer = 0;
    if (!input.empty() && input[0] == ':') {
        if (input.size() < 2 || input[1] != ':')
            return std::nullopt;
        pointer = 2;
        // Piece 0 stays zero and compress marks the place after it, so "::" stands for at least
        // one zero piece.
        compress = ++index;
    }
    while (pointer < input.size()) {
        if (index == 8)
            return std::nullopt;
        if (input[pointer] == ':') {
            if (compress)
                return std::nullopt;
            ++pointer;
            compress = ++index;
            continue;
        }
        std::uint16_t value = 0;
        std::size_t length = 0;
        while (length < 4 && pointer < input.size() && digit_value(input[pointer], 16) >= 0) {
            value = static_cast<std::uint16_t>(value * 0x10 + digit_value(input[pointer], 16));
            ++pointer;
            ++length;
        }
        if (pointer < input.size() && input[pointer] == '.') {
            // The digits before the dot were read as hexadecimal; going back by length reads them
            // again as decimal.
            if (length == 0 || !parse_embedded_ipv4(input.substr(pointer - length), pieces, index))
                return std::nullopt;
            pointer = input.size();
            break;
        }
        if (pointer < input.size() && input[pointer] == ':') {
            ++pointer;
            // A single colon may not end the address. In "1::" a second colon is left here, which
            // the next round takes as the compression.
            if (pointer == input.size())
                return std::nullopt;
        } else if (pointer < input.size()) {
            return std::nullopt;
        }
        pieces[index++] = value;
    }
    if (compress) {
        // Moves the pieces read after "::" to the end, last one first, leaving zeros in the gap.
        // For ::1, compress is 1 and index 2, so one swap puts the 1 from piece 1 into piece 7.
        int swaps = index - *compress;
        index = 7;
        while (index != 0 && swaps > 0) {
            std::swap(pieces[index], pieces[*compress + swaps - 1]);
            --index;
            --swaps;
        }
    } else if (index != 8) {
        return std::nullopt;
    }
    return pieces;
}

std::string serialize_ipv6(const std::array<std::uint16_t, 8>& pieces)
{
    // The first longest run of two or more zero pieces is written as "::".
    int best_start = -1;
    int best_length = 1;
    for (int i = 0; i < 8;) {
        int length = 0;
        while (i + length < 8 && pieces[i + length] == 0)
            ++length;
        if (length > best_length) {
            best_start = i;
            best_length = length;
        }
        i += length > 0 ? length : 1;
    }
    std::string out = "[";
    for (int i = 0; i < 8; ++i) {
        if (i == best_start) {
            // The piece before has already written its own colon, so one more completes the "::";
            // only a run at the start needs both.
            out += i == 0 ? "::" : ":";
            i += best_length - 1;
            continue;
        }
        out += fmt::format("{:x}", pieces[i]);
        if (i != 7)
            out += ':';
    }
    out += ']';
    return out;
}

bool is_forbidden_domain_byte(unsigned char byte)
{
    return byte <= 0x20 || byte == 0x7F
        || std::string_view("#%/:<>?@[\\]^|").find(static_cast<char>(byte)) != std::string_view::npos;
}

bool needs_idna(std::string_view domain)
{
    for (char c : domain) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    // An xn-- label is plain ASCII but holds encoded Unicode, which ICU has to check.
    for (std::string_view label : split_dots(domain)) {
        if (label.size() >= 4 && text::to_ascii_lower(label.substr(0, 4)) == "xn--")
            return true;
    }
    return false;
}

// UTS #46 ToASCII with the WHATWG settings: CheckHyphens and
// VerifyDnsLength off, CheckBidi and CheckJoiners on, non-transitional.
Result<std::string> domain_to_ascii(std::string_view domain)
{
    if (!needs_idna(domain))
        return text::to_ascii_lower(domain);
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* idna = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII
            | UIDNA_NONTRANSITIONAL_TO_UNICODE,
        &status);
    if (U_FAILURE(status))
        return fail(invalid_idna);
    std::string out(domain.size() * 4 + 64, '\0');
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    int32_t length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
        out.data(), static_cast<int32_t>(out.size()), &info, &status);
    // ICU then returns the length it needs. The status has to be reset before the second call, as
    // ICU functions do nothing when handed a failed status.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.resize(static_cast<std::size_t>(length));
        length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
            static_cast<int32_t>(out.size()), &info, &status);
    }
    uidna_close(idna);
    // These errors belong to the hyphen and length checks that are switched off; ICU reports them
    // regardless, so they are masked out.
    constexpr uint32_t ignored = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG
        | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN
        | UIDNA_ERROR_HYPHEN_3_4;
    if (U_FAILURE(status) || (info.errors & ~ignored) != 0)
        return fail(invalid_idna);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

} // namespace

Result<Host> parse_host(std::string_view input)
{
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']')
            return fail(invalid_ipv6);
        std::optional<std::array<std::uint16_t, 8>> pieces
            = parse_ipv6_pieces(input.substr(1, input.size() - 2));
        if (!pieces)
            return fail(invalid_ipv6);
        return Host { HostKind::Ipv6, serialize_ipv6(*pieces) };
    }
    // Bad bytes become U+FFFD, which IDNA processing refuses, so they cannot end up in a domain.
    std::string domain = text::lossy_utf8(percent_decode(input));
    std::string ascii = QUV_TRY(domain_to_ascii(domain));
    if (ascii.empty())
        return fail(invalid_idna);
    // Tested on the mapped text, so a forbidden character that came from an escape or from the
    // mapping is caught too.
    for (char c : ascii) {
        if (is_forbidden_domain_byte(static_cast<unsigned char>(c)))
            return fail(invalid_domain_character);
    }
    // The mapping has made full-width digits plain by now, so an address written with them is read
    // as IPv4.
    if (ends_in_a_number(ascii))
        return parse_ipv4(ascii);
    return Host { HostKind::Domain, std::move(ascii) };
}

} // namespace quv::util::url
