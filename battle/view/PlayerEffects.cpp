#include "battle/view/PlayerEffects.h"

void PlayerEffects::Show(Kind, engine::Vector2, engine::Quaternion) {}
