// Writes part one of a variant as a static HTML page (its heading, its fifteen
// questions, each with its four options as radio buttons), the same quiz that
// a browser shows for compare_startup.py.
//   geo-part-one-page [variant, 1 unless given] > page.html

#include "ItemBank.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    const int number = argc > 1 ? std::atoi(argv[1]) : 1;
    if (number < 1 || number > content::kVariantCount) {
        std::fprintf(stderr, "usage: geo-part-one-page [1..%d]\n", content::kVariantCount);
        return 2;
    }
    const content::VariantContent &variant = content::ItemBank::variant(number);
    std::printf("<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\">"
                "<title>%s</title></head>\n<body style=\"font: 11px 'Liberation Sans', sans-serif\">\n"
                "<h1 style=\"font-size: 16px\">%s</h1>\n<form>\n",
                escaped(variant.label).c_str(), escaped(variant.partOneHeading).c_str());
    for (std::size_t q = 0; q < content::kQuestionCount; ++q) {
        const content::ChoiceQuestion &question = variant.questions[q];
        std::printf("<fieldset><legend>%s</legend>\n", escaped(question.caption).c_str());
        for (const std::string_view option : question.options)
            std::printf("<label><input type=\"radio\" name=\"q%zu\"> %s</label><br>\n", q + 1,
                        escaped(option).c_str());
        std::printf("</fieldset>\n");
    }
    std::printf("<button type=\"button\">&rarr;</button>\n</form>\n</body></html>\n");
    return 0;
}
