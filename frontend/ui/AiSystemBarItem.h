#pragma once

#include "core/tables/AiDifficultType.h"
#include "core/tables/BodyType.h"
#include "engine/Component.h"

namespace engine {
class Image;
}

class AiSystemForm;

// One entry of the bot developer panel: a body and difficulty shown by the body's icon. On the
// palette it adds an entry like itself; on the list it removes itself.
class AiSystemBarItem : public engine::Component {
public:
    ::BodyType BodyType = ::BodyType::Training;
    AiDifficultType aiDifficultType = AiDifficultType{};
    engine::Image* Image = nullptr;
    ::AiSystemForm* AiSystemForm = nullptr;

    void Initialize(::BodyType type, AiDifficultType difficulty);
    void AddItem();
    void RemoveItem();
};
