/*
 * Stores two floats under their own JSON keys and converts to and from engine::Vector2.
 */
#pragma once

#include "engine/Math.h"

// A stored 2D vector ({"X":..,"Y":..}).
struct SVector2 {
    float X = 0.0F;
    float Y = 0.0F;

    SVector2() = default;
    SVector2(float x, float y) : X(x), Y(y) {}
    // Explicit, so an engine vector becomes a stored one only where the code asks for it.
    explicit SVector2(engine::Vector2 vector) : X(vector.x), Y(vector.y) {}

    engine::Vector2 GetVector2() const { return {X, Y}; }

    bool operator==(const SVector2&) const = default;

    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        v("X", self.X);
        v("Y", self.Y);
    }
};
