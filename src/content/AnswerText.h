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
//    are one hyphen, a run of them too, with no space on either side;
//  - the Latin letters that look like Cyrillic ones (A a B C c E e H K M O o
//    P p T X x y) are those Cyrillic letters;
//  - quotes of any kind at the start and the end go, and so does any run of
//    end marks (. , ! ; …) at the end;
//  - an abbreviation written with a full stop after each of its letters
//    (Н.Т.Р., Н. Т. Р.) is its letters (нтр);
//  - «г.», «г», «город» and «столица» before a name go, as schools write
//    them before a capital («г. Копенгаген», «столица Копенгаген»).
// Nothing else changes: no letter of a name is added, dropped or swapped.
//
// How a text in that form is then read (ItemBank.h): as written, with its
// school abbreviations written out (schoolAbbreviationReadings), a hyphen as a
// space (hyphensAsSpaces), as two right names of one item (anyTwoNames), or,
// on a country-and-capital item, as two names (anyNamePair).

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
    // Room for two accepted answers, brackets and a few marks around them
    // (two right names at once); a text whose form does not fit is no answer.
    static constexpr std::size_t kCapacity = 2 * kLongestAnswer + 16;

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

    // Bytes of UTF-8 as they are.
    constexpr void appendUtf8(std::string_view utf8)
    {
        for (char byte : utf8)
            put(byte);
    }
    constexpr void appendByte(char byte) { put(byte); }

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

constexpr bool isQuote(char32_t c)
{
    return c == U'"' || c == U'\'' || c == U'`' || c == 0xAB || c == 0xBB // « »
        || (c >= 0x2018 && c <= 0x201F) || c == 0x2039 || c == 0x203A;    // ‘ ’ ‚ ‛ “ ” „ ‟ ‹ ›
}

// What may end a sentence or a list item but never a name.
constexpr bool isEndMark(char32_t c)
{
    return c == U'.' || c == U',' || c == U'!' || c == U';' || c == 0x2026; // …
}

// The letters of a text in its one form: lower-case Cyrillic, and the Latin
// ones left over.
constexpr bool isLetter(char32_t c)
{
    return (c >= 0x0430 && c <= 0x045F) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Where a word may start: the start of the text, or after one of these.
constexpr bool startsWord(const AnswerText &out)
{
    const char before = out.last();
    return out.size == 0 || before == ' ' || before == '-' || before == ',' || before == ':'
        || before == ';' || before == '(' || before == '/';
}

// The code points of a text that is valid UTF-8, read once into an array
// (a text in its one form is short).
struct CodePoints {
    std::array<char32_t, AnswerText::kCapacity> at{};
    std::size_t size = 0;

    constexpr explicit CodePoints(std::string_view text)
    {
        for (std::size_t byte = 0; byte < text.size();)
            at[size++] = decodeUtf8(text, byte);
    }

    constexpr char32_t operator[](std::size_t i) const { return i < size ? at[i] : U'\0'; }
};

// The first pass: each code point in its compared form, white space and
// dashes joined.
constexpr AnswerText comparedCodePoints(std::string_view text)
{
    AnswerText out;
    bool spaceBefore = false;
    for (std::size_t at = 0; at < text.size() && out.valid;) {
        const char32_t read = decodeUtf8(text, at);
        if (read == kNotUtf8) {
            out.valid = false;
            break;
        }
        const char32_t c = comparedCodePoint(read);
        if (c == U' ') {
            spaceBefore = out.size > 0;
            continue;
        }
        if (c == U'-' && out.last() == '-') {
            spaceBefore = false;
            continue;
        }
        if (spaceBefore && c != U'-' && out.last() != '-')
            out.append(U' ');
        spaceBefore = false;
        out.append(c);
    }
    return out;
}

// Quotes and spaces at the start; quotes, end marks and spaces at the end.
constexpr AnswerText withoutMarksAtTheEnds(const AnswerText &text)
{
    const CodePoints c(text.view());
    std::size_t first = 0;
    while (first < c.size && (isQuote(c[first]) || c[first] == U' '))
        ++first;
    std::size_t end = c.size;
    while (end > first && (isQuote(c[end - 1]) || isEndMark(c[end - 1]) || c[end - 1] == U' '))
        --end;
    AnswerText out;
    for (std::size_t i = first; i < end; ++i)
        out.append(c[i]);
    return out;
}

// Н.Т.Р. or Н. Т. Р. (its last full stop already gone) as нтр: two or more
// single letters, each but the last of the text followed by a full stop.
constexpr AnswerText withDottedLettersJoined(const AnswerText &text)
{
    const CodePoints c(text.view());
    AnswerText out;
    for (std::size_t i = 0; i < c.size;) {
        if (startsWord(out) && isLetter(c[i])) {
            // A single letter at i, its full stop, and where the next one would be.
            std::size_t next = i;
            std::size_t letters = 0;
            while (isLetter(c[next]) && (c[next + 1] == U'.' || (next + 1 == c.size && letters > 0))) {
                ++letters;
                next += 2;
                if (c[next] == U' ' && isLetter(c[next + 1]) && (c[next + 2] == U'.' || next + 2 == c.size))
                    ++next;
            }
            next = next > c.size ? c.size : next;
            if (letters >= 2 && !isLetter(c[next])) {
                for (; i < next; ++i) {
                    if (isLetter(c[i]))
                        out.append(c[i]);
                }
                continue;
            }
        }
        out.append(c[i++]);
    }
    return out;
}

constexpr bool startsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.substr(at, prefix.size()) == prefix;
}

constexpr bool letterStartsAt(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return false;
    std::size_t byte = at;
    return isLetter(decodeUtf8(text, byte));
}

// «г.», «г», «город» and «столица» before a name: a word of its own, then a
// letter (after a space, or straight after the full stop of «г.»).
constexpr AnswerText withoutCityWords(const AnswerText &text)
{
    constexpr std::array<std::string_view, 4> kWords = {"г.", "г ", "город ", "столица "};
    const std::string_view view = text.view();
    AnswerText out;
    for (std::size_t at = 0; at < view.size();) {
        bool dropped = false;
        if (startsWord(out)) {
            for (std::string_view word : kWords) {
                std::size_t after = at + word.size();
                if (!startsWith(view, at, word))
                    continue;
                if (word == "г." && after < view.size() && view[after] == ' ')
                    ++after;
                if (letterStartsAt(view, after)) {
                    at = after;
                    dropped = true;
                    break;
                }
            }
        }
        if (!dropped) {
            std::size_t next = at;
            out.append(decodeUtf8(view, next));
            at = next;
        }
    }
    return out;
}

} // namespace detail

// The text in the one form in which answers are compared.
constexpr AnswerText normalizedAnswer(std::string_view text)
{
    const AnswerText compared = detail::comparedCodePoints(text);
    if (!compared.valid)
        return compared;
    return detail::withoutCityWords(detail::withDottedLettersJoined(detail::withoutMarksAtTheEnds(compared)));
}

// A text in its one form with every hyphen read as a space: a term whose
// hyphen a student left out («научно техническая») is the same term. The
// names of a country-and-capital answer are never read so, since there a
// hyphen joins the two names.
constexpr AnswerText hyphensAsSpaces(std::string_view normal)
{
    AnswerText out;
    for (char c : normal)
        out.appendByte(c == '-' ? ' ' : c);
    return out;
}

namespace detail {

// School abbreviations of notes and atlases, and the words each is read as
// in the accepted answers (DESIGN.md, "Content decisions", says why each is
// here). The words are kept as bytes turned by a mask, so that they do not
// stand in the built program as text beside the digests of the key.
inline constexpr char kTextMask = 0x5A;
inline constexpr std::size_t kMaxReadings = 4;
inline constexpr std::size_t kLongestReading = 32;

struct Abbreviation {
    std::string_view word; // in the one form, without its full stop
    std::array<std::array<char, kLongestReading>, kMaxReadings> masked{}; // each ends at a masked NUL
    std::size_t readings = 0;

    constexpr AnswerText reading(std::size_t i) const
    {
        AnswerText out;
        for (std::size_t at = 0; at < kLongestReading && masked[i][at] != kTextMask; ++at)
            out.appendByte(char(masked[i][at] ^ kTextMask));
        return out;
    }
};

template<typename... Texts>
constexpr Abbreviation abbreviation(std::string_view word, Texts... texts)
{
    static_assert(sizeof...(Texts) >= 1 && sizeof...(Texts) <= kMaxReadings);
    Abbreviation entry;
    entry.word = word;
    for (std::string_view text : {std::string_view(texts)...}) {
        if (text.size() >= kLongestReading)
            throw "a reading is shorter than kLongestReading";
        for (std::size_t i = 0; i < text.size(); ++i)
            entry.masked[entry.readings][i] = char(text[i] ^ kTextMask);
        entry.masked[entry.readings][text.size()] = kTextMask;
        ++entry.readings;
    }
    return entry;
}

// A longer word before a shorter one it begins with.
inline constexpr std::array<Abbreviation, 8> kSchoolAbbreviations = {{
    abbreviation("гос-во", "государство"),
    abbreviation("гос-ва", "государства"),
    abbreviation("гос", "государство", "государства", "государственная", "государственное"),
    abbreviation("междунар", "международная"),
    abbreviation("межд", "международная"),
    abbreviation("сауд", "саудовская"),
    abbreviation("эконом", "экономическая"),
    abbreviation("экон", "экономическая"),
}};

// No answer has more; a text with more is read as written.
inline constexpr std::size_t kMaxAbbreviationsRead = 3;

// An abbreviation of the table that stands at normal[at] as a word of its
// own, with or without its full stop; where it ends (past the full stop);
// and whether a letter follows the full stop with no space between.
struct FoundAbbreviation {
    const Abbreviation *entry = nullptr;
    std::size_t at = 0;
    std::size_t end = 0;
    bool spaceAfter = false;
};

constexpr FoundAbbreviation abbreviationAt(std::string_view normal, std::size_t at)
{
    const auto isBoundary = [](char c) { return c == ' ' || c == '(' || c == ')' || c == '/' || c == ','; };
    if (at > 0 && !isBoundary(normal[at - 1]))
        return {};
    for (const Abbreviation &entry : kSchoolAbbreviations) {
        if (!startsWith(normal, at, entry.word))
            continue;
        std::size_t end = at + entry.word.size();
        if (end < normal.size() && normal[end] == '.') {
            ++end;
            return {&entry, at, end, letterStartsAt(normal, end)};
        }
        if (end == normal.size() || isBoundary(normal[end]))
            return {&entry, at, end, false};
    }
    return {};
}

} // namespace detail

// Calls visit(std::string_view) with the text in its one form read with its
// school abbreviations written out, once for each way of reading them (the
// text itself when it has none), until a visit returns true; returns whether
// one did.
template<typename Visit>
constexpr bool anyAbbreviationReading(std::string_view normal, Visit visit)
{
    std::array<detail::FoundAbbreviation, detail::kMaxAbbreviationsRead> found{};
    std::size_t count = 0;
    for (std::size_t at = 0; at < normal.size(); ++at) {
        const detail::FoundAbbreviation here = detail::abbreviationAt(normal, at);
        if (!here.entry)
            continue;
        if (count == found.size())
            return visit(normal);
        found[count++] = here;
        at = here.end - 1;
    }
    std::array<std::size_t, detail::kMaxAbbreviationsRead> choice{};
    for (;;) {
        AnswerText reading;
        std::size_t from = 0;
        for (std::size_t k = 0; k < count; ++k) {
            reading.appendUtf8(normal.substr(from, found[k].at - from));
            reading.appendUtf8(found[k].entry->reading(choice[k]).view());
            if (found[k].spaceAfter)
                reading.appendByte(' ');
            from = found[k].end;
        }
        reading.appendUtf8(normal.substr(from));
        if (reading.valid && visit(reading.view()))
            return true;
        std::size_t k = 0;
        while (k < count && ++choice[k] == found[k].entry->readings)
            choice[k++] = 0;
        if (k == count)
            return false;
    }
}

// True when the text in its one form holds an abbreviation of the table.
constexpr bool hasSchoolAbbreviation(std::string_view normal)
{
    for (std::size_t at = 0; at < normal.size(); ++at) {
        if (detail::abbreviationAt(normal, at).entry)
            return true;
    }
    return false;
}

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

// Calls visit(first, second, bracketed) for the two parts of a text in its
// one form that gives two names of one item: the second in brackets after
// the first («мьянма (бирма)», «мьянма(бирма)», spaces anywhere in the
// brackets; bracketed is true), or the two joined by one slash («мьянма/
// бирма»). Both parts not empty. Returns what the visit returned, or false.
template<typename Visit>
constexpr bool anyTwoNames(std::string_view normal, Visit visit)
{
    if (!normal.empty() && normal.back() == ')') {
        const std::size_t open = normal.rfind('(');
        if (open != std::string_view::npos) {
            const std::string_view first = detail::trimmedSpace(normal.substr(0, open));
            const std::string_view second = detail::trimmedSpace(normal.substr(open + 1, normal.size() - open - 2));
            if (!first.empty() && !second.empty() && visit(first, second, true))
                return true;
        }
    }
    const std::size_t slash = normal.find('/');
    if (slash != std::string_view::npos && normal.find('/', slash + 1) == std::string_view::npos) {
        const std::string_view first = detail::trimmedSpace(normal.substr(0, slash));
        const std::string_view second = detail::trimmedSpace(normal.substr(slash + 1));
        if (!first.empty() && !second.empty())
            return visit(first, second, false);
    }
    return false;
}

// The two names of a "country and capital" answer in the one form.
struct NamePair {
    std::string_view first;
    std::string_view second;
    // Joined by a space alone: read in this order only (a country, then its
    // capital), since a space is also how a name of two words is written.
    bool inOrder = false;
};

// Calls visit(NamePair) for every way a text in the one form reads as two
// names: joined by a hyphen (any dash, doubled too), a comma, a colon, a
// semicolon, a slash or a space, or the second in brackets after the first,
// both names not empty. Stops at the first visit that returns true, and
// returns whether one did.
template<typename Visit>
constexpr bool anyNamePair(std::string_view normal, Visit visit)
{
    const auto tryPair = [&](std::string_view first, std::string_view second, bool inOrder) {
        const NamePair pair{detail::trimmedSpace(first), detail::trimmedSpace(second), inOrder};
        return !pair.first.empty() && !pair.second.empty() && visit(pair);
    };
    for (std::size_t at = 0; at < normal.size(); ++at) {
        const char c = normal[at];
        const bool join = c == '-' || c == ',' || c == ':' || c == ';' || c == '/';
        if ((join || c == ' ') && tryPair(normal.substr(0, at), normal.substr(at + 1), !join))
            return true;
    }
    if (!normal.empty() && normal.back() == ')') {
        const std::size_t open = normal.rfind('(');
        if (open != std::string_view::npos
            && tryPair(normal.substr(0, open), normal.substr(open + 1, normal.size() - open - 2), false))
            return true;
    }
    return false;
}

} // namespace content
