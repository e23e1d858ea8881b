#pragma once

#include <array>
#include <string_view>

// The names an enumeration is stored by in the records' JSON dialect (core/tools/Json.h). Enum
// headers include only this, so that their readers do not pull in the JSON library:
//   template <> struct JsonEnum<LanguageType> { static constexpr std::array Names{...}; };

template <class E>
struct JsonEnumName {
    E value;
    std::string_view name;
};

template <class E>
struct JsonEnum;
