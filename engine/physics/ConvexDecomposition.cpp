/*
 * Cuts an outline into convex polygons by ear clipping and greedy merging. DecomposeConvex cleans
 * the points, turns them counter-clockwise and returns early if the result is already convex and
 * small enough; otherwise Triangulate cuts it and Join glues neighbours back together while the
 * union passes the same two tests. The convexity and ear tests rely on the counter-clockwise
 * order, so the reversal has to come before them.
 */
#include "engine/physics/ConvexDecomposition.h"

#include <cmath>
#include <cstddef>

namespace engine {
namespace {

// Serves two measures: squared distance, where it means points within 0.001 of each other, and the
// cross product, which is twice a triangle's area.
constexpr float AreaEpsilon = 1e-6F;

// Positive when o, a, b turn left: (0, 0), (1, 0), (0, 1) gives 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

float SignedArea(const std::vector<Vector2>& p) {
    float area = 0.0F;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area * 0.5F;
}

// Drops repeated points and points on a straight line between their neighbours.
std::vector<Vector2> Clean(std::span<const Vector2> outline) {
    std::vector<Vector2> p;
    for (Vector2 v : outline) {
        if (p.empty() || (v - p.back()).SqrMagnitude() > AreaEpsilon) {
            p.push_back(v);
        }
    }
    // The outline is closed, so a last point that repeats the first is a duplicate too.
    while (p.size() > 1 && (p.front() - p.back()).SqrMagnitude() <= AreaEpsilon) {
        p.pop_back();
    }
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        // Dropping a point gives its neighbours new corners, so the scan starts over after each
        // removal.
        for (std::size_t i = 0; i < p.size(); ++i) {
            const Vector2& prev = p[(i + p.size() - 1) % p.size()];
            const Vector2& next = p[(i + 1) % p.size()];
            if (std::fabs(Cross(prev, p[i], next)) <= AreaEpsilon) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                break;
            }
        }
    }
    return p;
}

// Expects counter-clockwise points; a right turn beyond the tolerance fails.
bool IsConvex(const std::vector<Vector2>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < -AreaEpsilon) {
            return false;
        }
    }
    return true;
}

// Points on an edge count as inside, so an ear that another vertex touches is not cut.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0.0F && Cross(b, c, p) >= 0.0F && Cross(c, a, p) >= 0.0F;
}

// Ear clipping of a counter-clockwise outline.
std::vector<std::vector<Vector2>> Triangulate(std::vector<Vector2> p) {
    std::vector<std::vector<Vector2>> triangles;
    while (p.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < p.size() && !clipped; ++i) {
            Vector2 a = p[(i + p.size() - 1) % p.size()];
            Vector2 b = p[i];
            Vector2 c = p[(i + 1) % p.size()];
            if (Cross(a, b, c) <= AreaEpsilon) {
                continue;
            }
            bool empty = true;
            for (const Vector2& q : p) {
                if (!(q == a) && !(q == b) && !(q == c) && InTriangle(q, a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (empty) {
                triangles.push_back({a, b, c});
                // Each cut removes one vertex, so a simple outline of 6 points yields 4 triangles.
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
            }
        }
        if (!clipped) {
            return triangles; // not a simple outline: keep what was found
        }
    }
    if (p.size() == 3 && Cross(p[0], p[1], p[2]) > AreaEpsilon) {
        triangles.push_back(p);
    }
    return triangles;
}

// Joins two pieces that share the edge a→b of `x` (b→a of `y`); empty when they share none.
std::vector<Vector2> Join(const std::vector<Vector2>& x, const std::vector<Vector2>& y) {
    for (std::size_t i = 0; i < x.size(); ++i) {
        const Vector2& a = x[i];
        const Vector2& b = x[(i + 1) % x.size()];
        for (std::size_t j = 0; j < y.size(); ++j) {
            // Neighbours run along a shared edge in opposite directions. Exact comparison works
            // because pieces copy their vertices from one outline. With x = A B C and y = A C D
            // the edge is C to A, and the result is A B C D.
            if (y[j] == b && y[(j + 1) % y.size()] == a) {
                std::vector<Vector2> joined;
                for (std::size_t k = 0; k < x.size(); ++k) {
                    joined.push_back(x[(i + 1 + k) % x.size()]); // b ... a
                }
                for (std::size_t k = 2; k < y.size(); ++k) {
                    joined.push_back(y[(j + k) % y.size()]); // after a, up to before b
                }
                return joined;
            }
        }
    }
    return {};
}

} // namespace

std::vector<std::vector<Vector2>> DecomposeConvex(std::span<const Vector2> outline, int maxVertices) {
    std::vector<Vector2> p = Clean(outline);
    if (p.size() < 3 || std::fabs(SignedArea(p)) <= AreaEpsilon) {
        return {};
    }
    if (SignedArea(p) < 0.0F) {
        std::vector<Vector2> reversed(p.rbegin(), p.rend());
        p = std::move(reversed);
    }
    if (IsConvex(p) && static_cast<int>(p.size()) <= maxVertices) {
        return {p};
    }
    // Triangles, then merged while the union stays convex and small enough.
    std::vector<std::vector<Vector2>> pieces = Triangulate(std::move(p));
    bool merged = true;
    // A merge shifts the later indices, so both loops end and the search restarts; each merge
    // leaves one piece fewer, which bounds the work. An L of (0, 0), (2, 0), (2, 1), (1, 1), (1,
    // 2), (0, 2) gives 4 triangles and, with room for 4 vertices, ends as 2 four-cornered pieces.
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < pieces.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                std::vector<Vector2> joined = Join(pieces[i], pieces[j]);
                if (joined.empty()) {
                    continue;
                }
                std::vector<Vector2> cleaned = Clean(joined);
                if (static_cast<int>(cleaned.size()) <= maxVertices && IsConvex(cleaned)) {
                    pieces[i] = std::move(cleaned);
                    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
        }
    }
    return pieces;
}

} // namespace engine
