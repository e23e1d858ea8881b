#pragma once

#include "battle/IPlayerEvolutionProvider.h"

#include <algorithm>
#include <vector>

// A player as evolution sees it: a body type, held modifiers and armories, and a record of what
// evolution did to it. A type change raises OnTypeChanged as the battle player does.
class FakeEvolutionPlayer : public IPlayerEvolutionProvider {
public:
    explicit FakeEvolutionPlayer(BodyType initial = BodyType::Training) : type(initial) {}

    BodyType type;
    std::vector<StatsModifierType> modifiers;
    std::vector<int> armories;
    std::vector<StatsModifier> added;
    std::vector<BodyType> changes;
    KestuEvent<> typeChanged;

    KestuEvent<>& OnTypeChanged() override { return typeChanged; }
    void AddModifier(const StatsModifier& modifier) override {
        added.push_back(modifier);
        modifiers.push_back(modifier.modifierName);
    }
    void ChangeType(BodyType newType) override {
        changes.push_back(newType);
        type = newType;
        typeChanged.Invoke();
    }
    BodyType GetBodyType() const override { return type; }
    bool MatchModifier(StatsModifierType wanted) const override {
        return std::find(modifiers.begin(), modifiers.end(), wanted) != modifiers.end();
    }
    bool MatchType(BodyType wanted) const override { return type == wanted; }
    bool MatchArmory(int armoryId) const override {
        return std::find(armories.begin(), armories.end(), armoryId) != armories.end();
    }
};
