/*
 * Drives a headless client process with timed input scripts and checks what the input led to, for
 * the battle controls and for the controls settings page. A battle test writes a user record with
 * a control scheme, runs the client against a local server process, and then reads the server's
 * frame log to see where the client's bug went and whether it fired. The settings test instead
 * reads the client's trace and the user record left on disk. The record and the script must be on
 * disk before the client starts, and results are read after RunClient has returned.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/WireRules.h"
#include "protocol/client_protocol.pb.h"
#include "protocol/messages.pb.h"
#include "tests/e2e/ProcessSupport.h"

namespace {

// The headless screen is 1280x720 and the canvas 1920x1080: a canvas unit is 2/3 of a pixel, and
// screen y runs down from the top.
struct ScreenPoint {
    int x;
    int y;
};
// Flips y as well as scaling it, and the casts drop the fraction. For example, (260, 250) gives x
// = 173.3 and y = 720 - 166.7 = 553.3, so the pixel is (173, 553).
ScreenPoint FromCanvas(float x, float yFromBottom) {
    return {static_cast<int>(x * 2.0F / 3.0F), static_cast<int>(720.0F - yFromBottom * 2.0F / 3.0F)};
}

// Encodes the user record in the form the client's data file is written in here; FromBase64 is its
// inverse.
std::string Base64(const std::string& text) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Whole groups of three bytes only. The test is written as i + 2 < size because size is
    // unsigned, and size - 2 would wrap around for a text shorter than two bytes. An empty text
    // passes through all branches and gives an empty result.
    for (; i + 2 < text.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(text[i]) << 16) |
                           (static_cast<unsigned char>(text[i + 1]) << 8) | static_cast<unsigned char>(text[i + 2]);
        out += {alphabet[(v >> 18) & 63], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], alphabet[v & 63]};
    }
    // One byte is left over: its 8 bits fill one symbol and the top 2 bits of the next, and two
    // '=' complete the group of four. "A" (65) becomes symbols 16 and 16, so "QQ==".
    if (i + 1 == text.size()) {
        const unsigned v = static_cast<unsigned char>(text[i]) << 16;
        out += {alphabet[(v >> 18) & 63], alphabet[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == text.size()) {
        // Two bytes left over give 16 bits, so three symbols, the last with two zero bits at its
        // end, and one '='.
        const unsigned v = (static_cast<unsigned char>(text[i]) << 16) | (static_cast<unsigned char>(text[i + 1]) << 8);
        out += {alphabet[(v >> 18) & 63], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], '='};
    }
    return out;
}

// Collects 6 bits per symbol and emits a byte as soon as 8 are there. For "QQ==", two symbols of
// 16 make 1040 with 12 bits held; shifting right by the 4 spare bits gives 65, "A", and those 4
// bits are never emitted.
std::string FromBase64(const std::string& text) {
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = std::strchr(alphabet, c);
        // The zero byte needs its own test because strchr finds the alphabet's terminator for it,
        // which would count as symbol 64. Padding and foreign characters are skipped, not treated
        // as errors.
        if (c == '=' || c == '\0' || at == nullptr) {
            continue;
        }
        // Bytes already emitted stay in the upper bits and finally shift out of the unsigned
        // value; the 0xFF mask below keeps them out of the result.
        value = (value << 6) | static_cast<unsigned>(at - alphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((value >> bits) & 0xFF));
        }
    }
    return out;
}

// A data folder with the state broadcasts on and, when given, a user record of that scheme.
std::string Folder(const std::string& name, int controlsType) {
    std::string folder = e2e::RunFolder(
        "controls-" + name, R"({"NetworkActivated":true,"DefaultWarmingTimeSeconds":16,"DefaultRoundTimeSeconds":30})");
    // A negative type leaves the folder without a user record. The stream is a temporary, so the
    // file is flushed and closed by the end of the statement, before a client can read it.
    if (controlsType >= 0) {
        std::ofstream(folder + "/data/UserData.dat") << Base64(
            R"({"Nickname":"Beetle","CompleteTutorialsRaw":["TutorialPlay","TutorialSettings"],"PlayerControlsType":)" +
            std::to_string(controlsType) + "}");
    }
    return folder;
}

nlohmann::json StoredRecord(const std::string& folder) {
    std::ifstream file(folder + "/data/UserData.dat");
    std::string line;
    std::getline(file, line);
    // Parsing runs with exceptions off, so a missing or malformed file gives a discarded JSON
    // value here and not a throw.
    return nlohmann::json::parse(FromBase64(line), nullptr, false);
}

// The script's lines in time order (a stable sort keeps the order of lines at the same time).
std::string Sorted(const std::string& script) {
    // The test scripts are put together by purpose, not by time: the presses of a whole run may
    // come before a key release in the middle of it. Sorting lets them be written that way.
    std::vector<std::pair<double, std::string>> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            // stod reads the leading time and stops at the space, so the full line is kept as it
            // was. A line that does not begin with a number would throw.
            lines.emplace_back(std::stod(line), line);
        }
    }
    // Only the times are compared. At 5.0 the script moves the mouse and then presses it, and an
    // unstable sort could swap the two.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [at, line] : lines) {
        out += line + "\n";
    }
    return out;
}

// Returns the client's exit code, or -1 when the process could not be started. The script file is
// closed before the launch, since its stream is a temporary too.
int RunClient(const std::string& folder, int lobbyPort, double seconds, const std::string& script) {
    std::ofstream(folder + "/input.txt") << Sorted(script);
    e2e::Process client({BUGARENA_CLIENT_PATH, "--headless", "--seconds", std::to_string(seconds), "--data-dir",
                         folder + "/data", "--lobby", "127.0.0.1:" + std::to_string(lobbyPort), "--input-script",
                         folder + "/input.txt", "--trace", folder + "/trace.jsonl"},
                        folder + "/client.err");
    return client.Started() ? client.Wait(120000) : -1;
}

std::string Every(double from, double to, double step, const std::string& command) {
    std::string lines;
    // The small margin keeps the last step when repeated addition lands slightly above `to`. From
    // 15.5 to 20.5 by 1.0 gives six lines. The step must be positive, or the loop does not end.
    for (double at = from; at <= to + 1e-9; at += step) {
        lines += std::to_string(at) + " " + command + "\n";
    }
    return lines;
}

// Into the battle with the Armored body.
std::string ToBattle() {
    // The body picked here must stay Armored, because OwnBroadcasts recognises the client's bug by
    // that body. The clicks are repeated for slow starts, and scripts built on this one begin
    // their own input at 15 s, after the last of them.
    return "5.0 mouse_move 640 390\n5.0 mouse_down 0\n5.1 mouse_up 0\n5.2 type Beetle\n5.4 key return\n"
           "5.6 click LoginButton\n" +
           Every(6, 7, 1, "click LoginButton") + Every(8, 12, 1, "click BodySlot_Armored");
}

// What the client broadcast to its room: its own bug's positions and shots.
struct Broadcasts {
    std::vector<std::pair<float, float>> positions;
    // Counts armory object messages whose owner is one of the bug's known ids.
    int shots = 0;
};

// Goes through the server's log in order and keeps what reached it on room connections. The bug's
// ids are learned from its placed state records, so a shot logged before the first such record is
// not counted.
Broadcasts OwnBroadcasts(const e2e::ServerProcess& server) {
    Broadcasts out;
    constexpr int Armored = 1;
    std::vector<std::pair<int, int>> ownIds;
    for (const std::string& line : server.FrameLogLines()) {
        std::istringstream words(line);
        std::string time, connection, direction;
        words >> time >> connection >> direction;
        // rfind with position 0 is a prefix test: it looks for "room:" at the start of the name
        // only.
        if (connection.rfind("room:", 0) != 0 || direction != "in") {
            continue;
        }
        std::string bytes;
        // The rest of the line is the frame, one hexadecimal number per byte.
        for (std::string hex; words >> hex;) {
            bytes.push_back(static_cast<char>(std::stoi(hex, nullptr, 16)));
        }
        messages::GameRoomMessage message;
        ClientProtocolMessage content;
        // The message begins after the frame's first two bytes. The size test comes first because
        // substr throws when its start is past the end, and the content is decoded only once the
        // message is known to be a broadcast.
        if (bytes.size() < 2 || !WireRules::Decode(bytes.substr(2), message) || !message.has_broadcast_message() ||
            !WireRules::Decode(message.broadcast_message().content(), content)) {
            continue;
        }
        if (content.has_u_p_state_pack()) {
            for (const auto& state : content.u_p_state_pack().dataarray()) {
                // The bots hold the other bodies: the Armored bug is this client's.
                // A record before the spawn has no position yet.
                const bool placed =
                    state.transformdata().position().x() != 0.0F || state.transformdata().position().y() != 0.0F;
                if (state.bodytype() == Armored && placed) {
                    out.positions.emplace_back(state.transformdata().position().x(),
                                               state.transformdata().position().y());
                    // An id is added for each placed record, so the list holds many repeats. The
                    // break in the search below keeps a shot from being counted once per repeat.
                    ownIds.emplace_back(state.id().networkid(), state.id().localid());
                }
            }
        }
        if (content.has_u_armory_object_data()) {
            const auto& owner = content.u_armory_object_data().ownerid();
            for (const auto& id : ownIds) {
                if (id.first == owner.networkid() && id.second == owner.localid()) {
                    ++out.shots;
                    break;
                }
            }
        }
    }
    return out;
}

// The bug walks one diagonal and then the opposite one, so that one of them is open whatever
// wall or corner it was spawned against: it must get more than a unit from its start, and fire.
void ExpectWalkedAndShot(const Broadcasts& sent) {
    std::string path = "positions";
    // Thins the path to a readable number of points for the failure message: 120 positions give a
    // step of 10 and 12 points. Below 12 positions the division gives 0, and the minimum of 1
    // keeps the loop moving.
    for (std::size_t i = 0; i < sent.positions.size(); i += std::max<std::size_t>(1, sent.positions.size() / 12)) {
        char point[64];
        std::snprintf(point, sizeof point, " (%.2f, %.2f)", static_cast<double>(sent.positions[i].first),
                      static_cast<double>(sent.positions[i].second));
        path += point;
    }
    SCOPED_TRACE(path);
    // Must be an ASSERT: it leaves the function before front() is called on an empty list.
    ASSERT_GE(sent.positions.size(), 2U);
    const auto [x0, y0] = sent.positions.front();
    // Takes the largest distance from the start over the whole path, not the distance at its end,
    // since the second diagonal leads back past the start and could hide the walk.
    float farthest = 0.0F;
    for (const auto& [x, y] : sent.positions) {
        farthest = std::max(farthest, std::hypot(x - x0, y - y0));
    }
    EXPECT_GT(farthest, 1.0F);
    EXPECT_GT(sent.shots, 0);
}

TEST(ControlsEndToEndTest, KeysMoveTheBugAndTheMouseButtonFires) {
    if (e2e::SanitizedBuild) {
        GTEST_SKIP() << "the bug walks for seconds among fighting bots, which a sanitizer build slows past the script";
    }
    const std::string folder = Folder("keyboard", 3);
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    // Up and right from 15 to 18 s, then down and left until 21.5 s, with the pointer held at one
    // spot near the top right. The button is pressed six times for 0.3 s, across both diagonals,
    // and the last release comes before the client's 22 s are over.
    const std::string script = ToBattle() + "15.0 key_down w\n15.0 key_down d\n15.0 mouse_move 1100 120\n" +
                               Every(15.5, 20.5, 1.0, "mouse_down 0") + Every(15.8, 20.8, 1.0, "mouse_up 0") +
                               "18.0 key_up w\n18.0 key_up d\n18.0 key_down s\n18.0 key_down a\n"
                               "21.5 key_up s\n21.5 key_up a\n";
    EXPECT_EQ(RunClient(folder, server.Port(), 22.0, script), 0);
    ExpectWalkedAndShot(OwnBroadcasts(server));
}

TEST(ControlsEndToEndTest, OneFingerSteersWhileASecondAimsAndFires) {
    if (e2e::SanitizedBuild) {
        GTEST_SKIP() << "the bug walks for seconds among fighting bots, which a sanitizer build slows past the script";
    }
    const std::string folder = Folder("touch", 1);
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    // The right hand's move joystick sits at (260, 250) of the canvas, its fire joystick at
    // (1660, 250).
    const ScreenPoint move = FromCanvas(260.0F, 250.0F);
    const ScreenPoint fire = FromCanvas(1660.0F, 250.0F);
    auto at = [](double t, const std::string& command) { return std::to_string(t) + " " + command + "\n"; };
    std::string script = ToBattle();
    script += at(15.0, "touch_begin 1 " + std::to_string(move.x) + " " + std::to_string(move.y));
    // Screen y grows downward, so subtracting from it drags up: finger 1 goes from (173, 553) to
    // (233, 493) and stays down.
    script += at(15.1, "touch_move 1 " + std::to_string(move.x + 60) + " " + std::to_string(move.y - 60));
    // Six strokes of the second finger, from 15.5 to 20.5 s: touch the fire joystick, drag it up
    // and right, lift after 0.3 s. They overlap the first finger's hold, so both touches must be
    // tracked by their own number.
    for (double t = 15.5; t < 21.0; t += 1.0) {
        script += at(t, "touch_begin 2 " + std::to_string(fire.x) + " " + std::to_string(fire.y));
        script += at(t + 0.1, "touch_move 2 " + std::to_string(fire.x + 50) + " " + std::to_string(fire.y - 50));
        script += at(t + 0.3, "touch_end 2");
    }
    // The opposite diagonal without lifting the finger: straight across the joystick's centre to
    // (113, 613).
    script += at(18.2, "touch_move 1 " + std::to_string(move.x - 60) + " " + std::to_string(move.y + 60));
    script += at(21.5, "touch_end 1");
    EXPECT_EQ(RunClient(folder, server.Port(), 22.0, script), 0);
    ExpectWalkedAndShot(OwnBroadcasts(server));
}

// The touch page from the login: a resize, a fan move, the hand switch and the camera slider,
// then the back key's dialog and one of its buttons.
std::string SettingsEdits(const std::string& answer) {
    // The fire joystick (400 wide, centred at 260 from the right and 250 from the bottom) grows from
    // its bottom-right corner: its grab is its top-left corner.
    const ScreenPoint corner = FromCanvas(1920.0F - 260.0F - 200.0F, 250.0F + 200.0F);
    // Canvas (1294, 300), pixel (862, 520). The 80 pixels to the left are 120 canvas units, which
    // leaves a wide margin for the saved test's bound of -650 from a start of -626.
    const ScreenPoint fan = FromCanvas(1920.0F - 626.0F, 540.0F - 240.0F);
    auto xy = [](ScreenPoint p, int dx, int dy) { return std::to_string(p.x + dx) + " " + std::to_string(p.y + dy); };
    return Every(5, 6, 1, "click SettingsButton") +
           // The fire joystick's grab corner, up and left: a larger joystick.
           "8.0 mouse_move " + xy(corner, 0, 0) + "\n8.1 mouse_down 0\n8.2 mouse_move " + xy(corner, -30, -30) +
           "\n8.3 mouse_move " + xy(corner, -60, -60) + "\n8.4 mouse_up 0\n" +
           // The fan, to the left and up.
           "9.0 mouse_move " + xy(fan, 0, 0) + "\n9.1 mouse_down 0\n9.2 mouse_move " + xy(fan, -40, -20) +
           "\n9.3 mouse_move " + xy(fan, -80, -40) + "\n9.4 mouse_up 0\n" +
           // The swap-hands button and the camera slider in the top bar.
           "10.0 mouse_move 1067 60\n10.1 mouse_down 0\n10.2 mouse_up 0\n" +
           "11.0 mouse_move 470 77\n11.1 mouse_down 0\n11.2 mouse_move 560 77\n11.3 mouse_move 650 77\n"
           "11.4 mouse_up 0\n" +
           "12.0 key escape\n" + answer;
}

TEST(ControlsEndToEndTest, SettingsSavedCancelledOrResetReachTheUserFile) {
    // One server serves the three cases, while each client gets a folder of its own, so no case
    // starts from a record another has changed.
    e2e::ServerProcess server(Folder("settings-server", -1));
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    // A fresh record holds joysticks of 346 (shown at the resizer's least, 400); Reset stores the
    // layout's 400.
    const struct {
        const char* name;
        const char* answer;
        bool edited;
        // Compared only when the edits are dropped; the save case asks just for more than 400, so
        // its 0.0 is never used.
        double fireSize;
        // Reset is expected to leave the controls page open, while the other two answers return to
        // the login.
        const char* lastForm;
    } cases[] = {
        {"save", "13.0 click SaveCancelReset/SaveButton\n", true, 0.0, "LoginForm"},
        {"cancel", "13.0 click SaveCancelReset/CancelButton\n", false, 346.0, "LoginForm"},
        {"reset", "13.0 click SaveCancelReset/ResetButton\n", false, 400.0, "ControlsForm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Folder(std::string("settings-") + c.name, 1);
        EXPECT_EQ(RunClient(folder, server.Port(), 15.0, SettingsEdits(c.answer)), 0);
        const auto trace = e2e::ReadTrace(folder + "/trace.jsonl");
        std::vector<std::string> dialogs;
        std::string lastForm;
        bool analytics = false;
        for (const auto& e : trace) {
            if (e.value("event", "") == "dialog_shown") {
                dialogs.push_back(e.value("key", ""));
            }
            // The dialog's own window is passed over, so that the form beneath it is what counts
            // as last.
            if (e.value("event", "") == "form_shown" && e.value("form", "") != "MessageWindow") {
                lastForm = e.value("form", "");
            }
            if (e.value("event", "") == "analytics" && e.value("name", "") == "ControlsSettingsChanged") {
                analytics = true;
                // The default is the failing value, so an event without this property does not
                // pass unnoticed.
                EXPECT_FALSE(e["properties"].value("IsInBattle", true));
                std::vector<std::string> keys;
                for (const auto& [key, value] : e["properties"].items()) {
                    keys.push_back(key);
                }
                // The names are compared as a full sorted list, so an extra property fails the
                // test just as a missing one does.
                std::sort(keys.begin(), keys.end());
                EXPECT_EQ(keys, (std::vector<std::string>{"AbilityButtonPosition", "CameraTideDistance",
                                                          "FireJoystickSize", "HandType", "IsInBattle"}));
            }
        }
        EXPECT_EQ(dialogs, std::vector<std::string>{"attention_msg_save_settings"});
        EXPECT_EQ(lastForm, c.lastForm);
#ifdef NDEBUG
        // The name is made a std::string because comparing two char pointers would compare
        // addresses.
        EXPECT_EQ(analytics, std::string(c.name) == "save");
#else
        EXPECT_FALSE(analytics) << "a debug build runs in test mode and sends no analytics";
#endif
        const nlohmann::json settings = StoredRecord(folder).value("MobileSettings", nlohmann::json::object());
        if (c.edited) {
            // The defaults here and in the other branch are values that fail their check, so a
            // field absent from the record is caught.
            EXPECT_TRUE(settings.value("IsLeftHandControl", false));
            EXPECT_GT(settings.value("FireJoystickSize", 0.0), 400.0);
            EXPECT_GT(settings.value("CameraTideDistance", 0.0), 0.5);
            // X is negative to the left, so a fan dragged left has to end below its starting -626.
            EXPECT_LT(settings["AbilityButtonPosition"].value("X", 0.0), -650.0);
        } else {
            // The entry values (Cancel) or the layout's defaults (Reset).
            EXPECT_FALSE(settings.value("IsLeftHandControl", true));
            EXPECT_DOUBLE_EQ(settings.value("FireJoystickSize", 0.0), c.fireSize);
            EXPECT_DOUBLE_EQ(settings.value("CameraTideDistance", 1.0), 0.0);
            EXPECT_DOUBLE_EQ(settings["AbilityButtonPosition"].value("X", 0.0), -626.0);
        }
    }
}

} // namespace
