/*
 * Gives a point created from a position its id, mixing a hash of its address with random letters
 * to make equal ids unlikely.
 */
#include "battle/arena/NavigationPoint.h"

#include "engine/Random.h"

#include <cstdint>
#include <functional>

NavigationPoint::NavigationPoint(engine::Vector2 position) : Position(position) {
    std::size_t identity = std::hash<const void*>{}(this);
    std::string digits = std::to_string(identity);
    Id = "Point_" + digits.substr(0, 5);
    for (int i = 0; i < 5; ++i) {
        Id += static_cast<char>('A' + engine::Random::Range(0, 25));
    }
}
