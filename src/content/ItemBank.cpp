#include "ItemBank.h"

#include "Variants.h"

#include <cassert>

namespace content {

const VariantContent &ItemBank::variant(int number)
{
    assert(number >= 1 && number <= kVariantCount);
    switch (number) {
    case 2:
        return variant2();
    case 3:
        return variant3();
    default:
        return variant1();
    }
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
