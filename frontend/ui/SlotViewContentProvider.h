#pragma once

#include "engine/Component.h"

#include <string>

namespace engine {
class Sprite;
}

// A source of slot contents: ids, pictures and captions by index.
class SlotViewContentProvider : public engine::Component {
public:
    template <class T>
    T GetObject(int index) const {
        return static_cast<T>(ObjectAt(index));
    }
    virtual int Length() const = 0;
    virtual const engine::Sprite* Image(int idx) const = 0;
    virtual std::string Caption(int idx) const = 0;

protected:
    virtual int ObjectAt(int index) const = 0;
};
