#pragma once

#include "ItemBank.h"

#include <array>
#include <string>

namespace logic {

inline constexpr int kNoChoice = -1;

// The positions chosen on a part-one page, one per question in display order:
// 0..3, or kNoChoice.
struct PartOneAnswers {
    std::array<int, content::kQuestionCount> chosen;

    PartOneAnswers() { chosen.fill(kNoChoice); }
};

// The texts read from a part-two page, as UTF-8: the four capital boxes in row
// order, then the written items 2.1-2.3, 3.1-3.4 and the four map items.
struct PartTwoAnswers {
    std::array<std::string, content::kCapitalRowCount> capitals;
    std::array<std::string, content::kWrittenItemCount> written;
};

} // namespace logic
