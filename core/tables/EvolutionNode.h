#pragma once

#include "core/tables/UpgradeType.h"

#include <memory>
#include <string>
#include <vector>

// One level of the evolution tree: the points that complete it and the options it offers.
class EvolutionNode {
public:
    // One option: a body type for a body, a modifier id for a skill or ability, and what the
    // player must already have.
    struct EvolutionNodeStruct {
        int Id = 0;
        UpgradeType Type = UpgradeType::none;
        int RequireId = 0;
        UpgradeType RequireType = UpgradeType::none;

        bool operator==(const EvolutionNodeStruct&) const = default;

        template <class Self, class Visitor>
        static void JsonMembers(Self& self, Visitor& v) {
            v("Id", self.Id);
            v("Type", self.Type);
            v("RequireId", self.RequireId);
            v("RequireType", self.RequireType);
        }
    };

    int targetPoints = 0;
    std::vector<EvolutionNodeStruct> availableUpgrades;

    bool operator==(const EvolutionNode&) const = default;

    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        v("targetPoints", self.targetPoints);
        v("availableUpgrades", self.availableUpgrades);
    }
};

bool IsStoredRowValid(const std::shared_ptr<EvolutionNode>& row, std::string& reason);
