// Medians and spreads of repeated measurements, printed the same way by every benchmark.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace zentaro::bench {

inline double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// "median [lowest-highest]" with the given number of decimals, or "-" without figures.
inline std::string spread(const std::vector<double>& v, int decimals) {
    if (v.empty())
        return "-";
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.*f [%.*f-%.*f]", decimals, median(v), decimals, *lo,
                  decimals, *hi);
    return text;
}

} // namespace zentaro::bench
