/*
 * Checks the script reader from text to effect: Parse turns lines into timed events or throws with
 * the line number, Load does the same for a file, and Apply carries out the events that are due.
 * Commands can be added at run time through a static registry, and events act on the static state
 * of Input and Application. Tests that touch this shared state must therefore undo it before they
 * end, or later tests would see it.
 */
#include "engine/InputScript.h"
#include "engine/Application.h"
#include "engine/Input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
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
    // The numbers sit at different limits: 1e999 does not fit a double, 1e300 does but is refused
    // as a time, and 1e39 is too large for a float coordinate.
    const Case cases[] = {
        {"x key a", "input script line 1: not a number: x"},
        {"1 key", "input script line 1: key takes 1 argument(s)"},
        {"1 key nosuchkey", "input script line 1: unknown key: nosuchkey"},
        {"# comment\n1 mouse_move abc 5", "input script line 2: not a number: abc"},
        {"2 quit\n1 quit", "input script line 2: events must be in time order"},
        {"1", "input script line 1: missing command"},
        {"nan quit", "input script line 1: not a number: nan"},
        {"inf quit", "input script line 1: not a number: inf"},
        {"-1 quit", "input script line 1: time out of range: -1"},
        {"1e300 quit", "input script line 1: time out of range: 1e300"},
        {"1e999 quit", "input script line 1: number out of range: 1e999"},
        {"1 mouse_down 1e30", "input script line 1: number out of range: 1e30 (0..2)"},
        {"1 mouse_up 3", "input script line 1: number out of range: 3 (0..2)"},
        {"1 mouse_down 0.5", "input script line 1: not a whole number: 0.5"},
        {"1 touch_begin nan 1 2", "input script line 1: not a number: nan"},
        {"1 touch_begin 1e10 1 2", "input script line 1: number out of range: 1e10 (-2147483648..2147483647)"},
        {"1 touch_move 1 1e39 2", "input script line 1: number out of range: 1e39"},
        {"1 accel 0 0 -inf", "input script line 1: not a number: -inf"},
        {"1 mouse_move 0x10 5", "input script line 1: not a number: 0x10"},
        {"1 quit\n2 mouse_dwn 0", "input script line 2: unknown command: mouse_dwn"},
        {"1 frobnicate", "input script line 1: unknown command: frobnicate"},
    };
    for (const Case& c : cases) {
        try {
            InputScript::Parse(c.text);
            // ADD_FAILURE does not leave the test, so the remaining lines are still tried.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(InputScriptTest, ARegisteredCommandIsCheckedForItsArgumentsWhenParsed) {
    // The last argument is the least number of arguments; Parse enforces it, so a bad line fails
    // before the script runs.
    InputScript::RegisterCommand(
        "click", [](const std::vector<std::string>&) {}, 1);
    EXPECT_EQ(InputScript::Parse("0.5 click Play\n1 click Login/Play\n").Events().size(), 2U);
    try {
        InputScript::Parse("0.5 click Play\n# a comment\n1 click   # no name\n");
        ADD_FAILURE() << "a click with no name was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "input script line 3: click takes at least 1 argument(s)");
    }
    InputScript::UnregisterCommand("click");
    EXPECT_THROW(InputScript::Parse("0.5 click Play\n"), std::invalid_argument) << "no longer known";
}

TEST(InputScriptTest, SpecialFilesAreRefusedWithoutWaiting) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bugarena-script-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    {
        std::ofstream big(dir / "big");
        // One byte over 4194304. The text is a single long comment, so only its size can be the
        // reason for refusal.
        big << std::string((4U << 20U) + 1, '#');
    }
    const std::pair<const char*, const char*> cases[] = {{"fifo", "not a regular file"},
                                                         {"zero", "not a regular file"},
                                                         {"big", "larger than 4194304 bytes"},
                                                         {"missing", "No such file or directory"}};
    for (const auto& [name, reason] : cases) {
        try {
            InputScript::Load(dir / name);
            ADD_FAILURE() << "accepted " << name;
        } catch (const std::invalid_argument& e) {
            // The whole message is compared, so the path and the reason must both match exactly.
            EXPECT_EQ(e.what(), "cannot read input script " + (dir / name).string() + ": " + reason);
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(InputScriptTest, EventsApplyWhenDueAndAKeyTapReleasesNextFrame) {
    Input::Reset();
    engine::Application::ResetForTests();
    std::vector<std::string> typed;
    // The handler holds a reference to the local typed, so it must be unregistered before this
    // test returns.
    InputScript::RegisterCommand("type", [&typed](const std::vector<std::string>& args) { typed = args; });
    InputScript script =
        InputScript::Parse("0.5 key space\n0.5 mouse_move 10 20 # aim\n1.0 type hello world\n2 quit\n");

    // Each simulated frame calls BeginFrame before Apply; the key-down and key-up checks below
    // depend on that order.
    Input::BeginFrame();
    script.Apply(0.4);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));

    Input::BeginFrame();
    // An event is due when the time equals its own, so both lines stamped 0.5 apply in this call.
    script.Apply(0.5);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_EQ(Input::MousePosition(), (engine::Vector2{10.0F, 20.0F}));

    Input::BeginFrame();
    script.Apply(1.0);
    // No script line releases the key; the release that belongs to the tap arrives with the next
    // Apply.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    // The words after type reach the handler as one argument, with the space kept.
    EXPECT_EQ(typed, (std::vector<std::string>{"hello world"}));
    EXPECT_FALSE(script.Finished());

    // The quit stamped 2 is applied although the time jumps past it to 5, so a slow frame does not
    // lose events.
    script.Apply(5.0);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(engine::Application::IsQuitRequested());

    InputScript::UnregisterCommand("type");
    engine::Application::ResetForTests();
    Input::Reset();
}

} // namespace
