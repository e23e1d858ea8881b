#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"

#include <vector>

// One dialog layout: its message text, its countdown text (none when it has no countdown) and
// its button objects.
class MessageWindowContent : public engine::Component {
public:
    engine::Handle<engine::Text> txMessage;
    engine::Handle<engine::Text> timer;
    std::vector<engine::Handle<engine::SceneObject>> buttons;
};
