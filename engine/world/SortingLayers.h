#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The ordered sorting layers of world renderers (back to front). "Default" always exists; the
// game defines its own order once at start-up. A layer is kept by a stable id, so renderers made
// before the order is defined keep their layer and sort by the new order.
class SortingLayers {
public:
    static constexpr std::string_view Default = "Default";

    // Sets the order back to front; names not yet known get ids. "Default" goes first unless named.
    static void Define(std::initializer_list<std::string_view> backToFront);
    // The id of a layer; an unknown name gets a new id and sorts after every defined layer.
    static int IdOf(std::string_view name);
    // The name of an id ("Default" for ids never handed out).
    static const std::string& NameOf(int id);
    // The position of a layer in the order, back (0) to front.
    static int Rank(int id);

private:
    struct Table {
        std::vector<std::string> names; // by id
        std::vector<int> ranks;         // by id
    };
    static Table& Layers();
};

} // namespace engine
