#pragma once

// The one form in which a typed answer and an accepted answer are compared.
// Form is forgiven, knowledge is not: both texts are brought to this form,
// the accepted ones by the compiler (VariantTable.h) and the typed ones when
// they are marked, so that the two can never disagree.
//
//  - white space (spaces, tabs, no-break spaces, line breaks ...) at either
//    end goes, and every inner run of it is one space;
//  - Cyrillic letters are lower case, and ё is е;
//  - the hyphen-minus, the dashes U+2010 to U+2015 and the minus sign U+2212
//    are one hyphen, with no space on either side;
//  - the Latin letters that look like Cyrillic ones (A a B C c E e H K M O o
//    P p T X x y) are those Cyrillic letters;
//  - one full stop at the end goes.
// Nothing else changes: no letter is added, dropped or swapped.

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace content {

// The longest accepted answer, in bytes of its one form; VariantTable.h
// rejects a longer one.
inline constexpr std::size_t kLongestAnswer = 200;

// A text in its one form, as UTF-8.
struct AnswerText {
    // Room for any accepted answer with a byte to spare for each step that
    // may shorten a text at its end (a final full stop and the space before
    // it), so that a text that does not fit cannot be an accepted answer.
    static constexpr std::size_t kCapacity = kLongestAnswer + 3;

    std::array<char, kCapacity> bytes{};
    std::size_t size = 0;
    // False for a text that is not UTF-8 or that does not fit: it is no answer.
    bool valid = true;

    constexpr std::string_view view() const { return std::string_view(bytes.data(), size); }

    constexpr char last() const { return size == 0 ? '\0' : bytes[size - 1]; }

    constexpr void append(char32_t c)
    {
        if (c < 0x80) {
            put(char(c));
        } else if (c < 0x800) {
            put(char(0xC0 | (c >> 6)));
            put(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            put(char(0xE0 | (c >> 12)));
            put(char(0x80 | ((c >> 6) & 0x3F)));
            put(char(0x80 | (c & 0x3F)));
        } else {
            put(char(0xF0 | (c >> 18)));
            put(char(0x80 | ((c >> 12) & 0x3F)));
            put(char(0x80 | ((c >> 6) & 0x3F)));
            put(char(0x80 | (c & 0x3F)));
        }
    }

private:
    constexpr void put(char byte)
    {
        if (size == kCapacity) {
            valid = false;
            return;
        }
        bytes[size++] = byte;
    }
};

namespace detail {

inline constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// The code point that starts at text[at], and where the next one starts;
// kNotUtf8 for a malformed, overlong or surrogate sequence.
constexpr char32_t decodeUtf8(std::string_view text, std::size_t &at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return kNotUtf8;
    }
    if (text.size() - at < length)
        return kNotUtf8;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return kNotUtf8;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return kNotUtf8;
    at += length;
    return c;
}

// The Unicode White_Space characters.
constexpr bool isWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
        || c == 0x205F || c == 0x3000;
}

constexpr bool isDash(char32_t c)
{
    return c == U'-' || (c >= 0x2010 && c <= 0x2015) || c == 0x2212;
}

// The Cyrillic letter a Latin letter is taken for, or the letter itself.
constexpr char32_t cyrillicLookAlike(char32_t c)
{
    constexpr std::array<std::pair<char32_t, char32_t>, 18> kLookAlikes = {{
        {U'A', U'А'}, {U'a', U'а'}, {U'B', U'В'}, {U'C', U'С'}, {U'c', U'с'}, {U'E', U'Е'},
        {U'e', U'е'}, {U'H', U'Н'}, {U'K', U'К'}, {U'M', U'М'}, {U'O', U'О'}, {U'o', U'о'},
        {U'P', U'Р'}, {U'p', U'р'}, {U'T', U'Т'}, {U'X', U'Х'}, {U'x', U'х'}, {U'y', U'у'},
    }};
    for (const auto &[latin, cyrillic] : kLookAlikes) {
        if (c == latin)
            return cyrillic;
    }
    return c;
}

// One code point in the compared form; white space is U' ', a dash U'-'.
constexpr char32_t comparedCodePoint(char32_t c)
{
    if (isWhiteSpace(c))
        return U' ';
    if (isDash(c))
        return U'-';
    c = cyrillicLookAlike(c);
    if (c >= 0x0410 && c <= 0x042F) // А ... Я
        c += 0x20;
    else if (c >= 0x0400 && c <= 0x040F) // Ѐ ... Џ, Ё among them
        c += 0x50;
    return c == U'ё' ? U'е' : c;
}

} // namespace detail

// The text in the one form in which answers are compared.
constexpr AnswerText normalizedAnswer(std::string_view text)
{
    AnswerText out;
    bool spaceBefore = false;
    for (std::size_t at = 0; at < text.size() && out.valid;) {
        const char32_t read = detail::decodeUtf8(text, at);
        if (read == detail::kNotUtf8) {
            out.valid = false;
            break;
        }
        const char32_t c = detail::comparedCodePoint(read);
        if (c == U' ') {
            spaceBefore = out.size > 0;
            continue;
        }
        if (spaceBefore && c != U'-' && out.last() != '-')
            out.append(U' ');
        spaceBefore = false;
        out.append(c);
    }
    if (out.last() == '.') {
        --out.size;
        if (out.last() == ' ')
            --out.size;
    }
    return out;
}

// The two names of a "country and capital" answer in the one form.
struct NamePair {
    std::string_view first;
    std::string_view second;
};

namespace detail {

constexpr std::string_view trimmedSpace(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace detail

// Calls visit(NamePair) for every way a text in the one form reads as two
// names: joined by a hyphen (any dash), a comma or a colon, or the second in
// brackets after the first, both names not empty. Stops at the first visit
// that returns true, and returns whether one did.
template<typename Visit>
constexpr bool anyNamePair(std::string_view normal, Visit visit)
{
    const auto tryPair = [&](std::string_view first, std::string_view second) {
        const NamePair pair{detail::trimmedSpace(first), detail::trimmedSpace(second)};
        return !pair.first.empty() && !pair.second.empty() && visit(pair);
    };
    for (std::size_t at = 0; at < normal.size(); ++at) {
        const char c = normal[at];
        if ((c == '-' || c == ',' || c == ':') && tryPair(normal.substr(0, at), normal.substr(at + 1)))
            return true;
    }
    if (!normal.empty() && normal.back() == ')') {
        const std::size_t open = normal.rfind('(');
        if (open != std::string_view::npos
            && tryPair(normal.substr(0, open), normal.substr(open + 1, normal.size() - open - 2)))
            return true;
    }
    return false;
}

} // namespace content
