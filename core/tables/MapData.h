#pragma once

#include <memory>
#include <string>

// One row of the maps table: the name of the map's template.
class MapData {
public:
    std::string Id;

    bool operator==(const MapData&) const = default;

    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        v("Id", self.Id);
    }
};

inline bool IsStoredRowValid(const std::shared_ptr<MapData>& row, std::string& reason) {
    if (!row) {
        reason = "null row";
        return false;
    }
    return true;
}
