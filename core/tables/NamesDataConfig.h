#pragma once

#include <array>
#include <span>
#include <string_view>

// The bot nicknames.
class NamesDataConfig {
public:
    static constexpr int Count = 243;

    // A nickname chosen uniformly at random; several bots can get the same one.
    static std::string_view GetRandomName();
    static std::string_view GetName(int index);
    static std::span<const std::string_view> All();
};
