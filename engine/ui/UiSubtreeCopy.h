#pragma once

#include <string>

namespace engine {

class SceneObject;

// Copies a UI element with its children: names (with a suffix), active states, transforms, rect
// transforms, images, texts, canvas groups and buttons with their click listeners (which still act
// on what they were bound to). Other components are not copied.
class UiSubtreeCopy {
public:
    static SceneObject* Copy(const SceneObject& source, SceneObject& parent, const std::string& nameSuffix);
};

} // namespace engine
