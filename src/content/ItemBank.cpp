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

} // namespace content
