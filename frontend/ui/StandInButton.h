#pragma once

#include "engine/Math.h"

#include <functional>
#include <string>

class Form;

// A plain named button on a stand-in screen, so that players and input scripts can move on.
void AddStandInButton(Form& form, const std::string& name, const std::string& caption, engine::Vector2 position,
                      std::function<void()> action);
