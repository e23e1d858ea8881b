#pragma once

// Registers the arena's templates: every map of the maps table's built-in content in the Maps
// folder (built from assets/maps/<name>.json when instantiated) and the health box in Items.
class ArenaTemplates {
public:
    static constexpr const char* HealthBoxName = "HealthBox";

    static void Register();
};
