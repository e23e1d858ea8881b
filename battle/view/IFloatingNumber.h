#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <string>

// What the life bar needs of a floating number taken from the pool: show a text in a colour once.
// The front end provides the number itself (its template sits in the effects folder).
class IFloatingNumber {
public:
    virtual void Activate(const std::string& text, engine::Color color) = 0;
    // A number of this showing (each Activate makes a new one) while it shows, else 0.
    virtual std::uint64_t Showing() const = 0;

protected:
    ~IFloatingNumber() = default;
};
