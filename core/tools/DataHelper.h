#pragma once

#include <string>
#include <string_view>
#include <vector>

// Reader of the bar-separated text tables ('|' between cells, '~' around a quoted cell).
class DataHelper {
public:
    static constexpr char columnsDevider = '|';
    static constexpr char breaket = '~';

    // One row per "\n"-separated line (a trailing "\r" stays in the last cell); cells untrimmed.
    static std::vector<std::vector<std::string>> ReadCSV(std::string_view text);
};
