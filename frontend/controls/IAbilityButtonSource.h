#pragma once

#include <functional>

// What the touch scheme needs of an ability button: its press and release, each with a cell id.
class IAbilityButtonSource {
public:
    using Action = std::function<void(int cellId)>;

    virtual ~IAbilityButtonSource() = default;
    // Returns an id for each listener pair; Unsubscribe takes the ids back.
    virtual std::pair<int, int> Subscribe(Action onPress, Action onRelease) = 0;
    virtual void Unsubscribe(std::pair<int, int> ids) = 0;
};
