// Writes the answer sheet of AnswerSheet.h as JSON, for the test clients that
// are not C++:
//   {"variants": [{"keyed": [2, 4, ...], "capitals": ["...", ...],
//                  "written": [["form", "form", ...], ...]}, ...]}
// Each written item has as many forms as the sheet gives it.

#include "AnswerSheet.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace {

// The text as a JSON string; UTF-8 passes through.
std::string quoted(const char *text)
{
    std::string out = "\"";
    for (const char *c = text; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += *c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += *c;
        }
    }
    return out + "\"";
}

// Items written as a JSON list, with the given writer for each.
template<typename List, typename Write>
std::string list(const List &items, Write write)
{
    std::string out = "[";
    bool first = true;
    for (const auto &item : items) {
        if (!first)
            out += ", ";
        first = false;
        out += write(item);
    }
    return out + "]";
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: write_answer_sheet_json OUTPUT.json\n", stderr);
        return 2;
    }
    const auto text = [](const char *form) { return quoted(form); };
    const std::string json = "{\"variants\": "
        + list(answersheet::kVariants, [&](const answersheet::Variant &variant) {
              return "{\"keyed\": " + list(variant.keyedPositions, [](int n) { return std::to_string(n); })
                   + ", \"capitals\": " + list(variant.capitals, text)
                   + ", \"written\": " + list(variant.written, [&](const auto &forms) { return list(forms, text); })
                   + "}";
          })
        + "}\n";
    std::FILE *out = std::fopen(argv[1], "wb");
    if (!out || std::fputs(json.c_str(), out) < 0 || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
