// An image notice as a short text, for tests that write down what a view heard: "periods 1
// 41+1", "periods 0 all", "order 0", "set 1".
#pragma once

#include <string>

#include "datafiles/image_notices.h"

namespace data_test {

inline std::string noticeText(const ImageNotice &n)
{
    const char *kind = n.change == ImageChange::Periods        ? "periods"
                       : n.change == ImageChange::ChannelOrder ? "order"
                                                               : "set";
    std::string out = std::string(kind) + " " + std::to_string(n.direction);
    if (n.change == ImageChange::Periods)
        out +=
            n.allPeriods() ? " all" : " " + std::to_string(n.first) + "+" + std::to_string(n.count);
    return out;
}

} // namespace data_test
