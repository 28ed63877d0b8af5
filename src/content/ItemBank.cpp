#include "ItemBank.h"

#include "Variants.h"

#include <cassert>

namespace content {

const VariantContent &ItemBank::variant(int number)
{
    static const std::array<const VariantContent *, kVariantCount> variants = {
        &variant1(), &variant2(), &variant3()};
    assert(number >= 1 && number <= kVariantCount);
    // at() throws for a number outside the table, so that a wrong number ends
    // the program in a release build too instead of showing another variant.
    return *variants.at(static_cast<std::size_t>(number) - 1);
}

std::array<const WrittenItem *, kWrittenItemCount> writtenItems(const VariantContent &variant)
{
    std::array<const WrittenItem *, kWrittenItemCount> items{};
    std::size_t next = 0;
    for (const WrittenItem &item : variant.terms)
        items[next++] = &item;
    for (const WrittenItem &item : variant.descriptions)
        items[next++] = &item;
    for (const WrittenItem &item : variant.mapItems)
        items[next++] = &item;
    return items;
}

} // namespace content
