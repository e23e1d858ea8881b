#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/InputScript.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Input;
using engine::InputScript;
using engine::KeyCode;

TEST(InputScriptTest, MalformedLinesAreRefusedNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"x key a", "input script line 1: not a number: x"},
        {"1 key", "input script line 1: key takes 1 argument(s)"},
        {"1 key nosuchkey", "input script line 1: unknown key: nosuchkey"},
        {"# comment\n1 mouse_move abc 5", "input script line 2: not a number: abc"},
        {"2 quit\n1 quit", "input script line 2: events must be in time order"},
        {"1", "input script line 1: missing command"},
    };
    for (const Case& c : cases) {
        try {
            InputScript::Parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(InputScriptTest, EventsApplyWhenDueAndAKeyTapReleasesNextFrame) {
    Input::Reset();
    engine::Application::ResetForTests();
    std::vector<std::string> typed;
    InputScript::RegisterCommand("type", [&typed](const std::vector<std::string>& args) { typed = args; });
    InputScript script = InputScript::Parse("0.5 key space\n0.5 mouse_move 10 20 # aim\n1.0 type hello world\n2 quit\n");

    Input::BeginFrame();
    script.Apply(0.4);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));

    Input::BeginFrame();
    script.Apply(0.5);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_EQ(Input::MousePosition(), (engine::Vector2{10.0F, 20.0F}));

    Input::BeginFrame();
    script.Apply(1.0);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_EQ(typed, (std::vector<std::string>{"hello world"}));
    EXPECT_FALSE(script.Finished());

    script.Apply(5.0);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(engine::Application::IsQuitRequested());

    InputScript::UnregisterCommand("type");
    engine::Application::ResetForTests();
    Input::Reset();
}

} // namespace
