#pragma once

namespace content {

struct VariantContent;

// One table a variant, each in its own file.
const VariantContent &variant1();
const VariantContent &variant2();
const VariantContent &variant3();

} // namespace content
