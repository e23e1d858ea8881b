/*
 * Defines the language codes together with the name table that JSON conversion uses for them.
 */
#pragma once

#include "core/tools/JsonEnum.h"

enum class LanguageType { None = -1, En = 0, Ru = 1, Zh = 2, Es = 3 };

template <>
struct JsonEnum<LanguageType> {
    /* The size counts None as well, so the values -1 to 3 make 5 rows; a new enumerator needs a
       row and a larger size. */
    static constexpr std::array<JsonEnumName<LanguageType>, 5> Names{{{LanguageType::None, "None"},
                                                                      {LanguageType::En, "En"},
                                                                      {LanguageType::Ru, "Ru"},
                                                                      {LanguageType::Zh, "Zh"},
                                                                      {LanguageType::Es, "Es"}}};
};
