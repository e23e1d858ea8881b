/*
 * Runs the real client headless against a real server and judges it by what it leaves in the run
 * folder: the trace, the log, the user record and the analytics file. Each test writes its input
 * script first, starts the client with RunClient, which blocks until the process ends, and then
 * reads those files through the helpers. The data folder outlives a client run, which is how a
 * second start can be checked for settings stored by the first.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/ProcessSupport.h"

namespace {

// The sound fan's button and its two toggles on the 1280x720 headless screen (top right).
constexpr const char* MusicToggleAt = "1180 153";
constexpr const char* SoundToggleAt = "1180 240";

std::string Folder(const std::string& name) { return e2e::RunFolder(name); }

// A file that cannot be opened gives an empty string, so a missing file shows up later as a failed
// check on its content.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Collects six bits per character and emits a byte whenever eight are there. Characters outside
// the alphabet, such as "=" and line breaks, are skipped, and leftover bits are dropped: "QUI="
// gives 16, 20, 8, which is "AB" with two bits left over. At most 12 bits are pending, so the
// older ones shifted out of `value` do not matter.
std::string Base64Decode(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int bits = 0;
    unsigned value = 0;
    for (char c : text) {
        const auto at = alphabet.find(c);
        if (at == std::string::npos) {
            continue;
        }
        value = (value << 6U) | static_cast<unsigned>(at);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> static_cast<unsigned>(bits)) & 0xFFU);
        }
    }
    return out;
}

// The stored user record as JSON, whether the file holds it plain or encoded.
nlohmann::json UserRecord(const std::string& folder) {
    // Parsing without exceptions yields a discarded value for text that is not JSON; it is no
    // object, so the text is then tried as Base64.
    const std::string text = ReadFile(folder + "/data/UserData.dat");
    nlohmann::json plain = nlohmann::json::parse(text, nullptr, false);
    return plain.is_object() ? plain : nlohmann::json::parse(Base64Decode(text), nullptr, false);
}

// Writes a move, a press and, 0.1 s later, a release. The move comes first so that the press lands
// on the position. `at` is in seconds from the script's clock, as in the hand-written lines.
void Click(std::ostream& script, double at, const char* position) {
    script << at << " mouse_move " << position << "\n" << at << " mouse_down 0\n" << at + 0.1 << " mouse_up 0\n";
}

// Returns -1 if the client did not start, which cannot pass for the 0 the tests require. `seconds`
// must reach past the last script entry, or the late input is never played.
int RunClient(const std::string& folder, int lobbyPort, double seconds) {
    e2e::Process client({BUGARENA_CLIENT_PATH, "--headless", "--seconds", std::to_string(seconds), "--data-dir",
                         folder + "/data", "--lobby", "127.0.0.1:" + std::to_string(lobbyPort), "--input-script",
                         folder + "/input.txt", "--trace", folder + "/trace.jsonl"},
                        folder + "/client.err");
    return client.Started() ? client.Wait(120000) : -1;
}

std::vector<nlohmann::json> Events(const std::vector<nlohmann::json>& trace, const std::string& event) {
    std::vector<nlohmann::json> found;
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(found),
                 [&](const nlohmann::json& e) { return e.value("event", "") == event; });
    return found;
}

// Keeps the trace's order, so front() is the first time the clip was played.
std::vector<nlohmann::json> Played(const std::vector<nlohmann::json>& trace, const std::string& event,
                                   const std::string& clip) {
    std::vector<nlohmann::json> found;
    for (const auto& e : Events(trace, event)) {
        if (e.value("clip", "") == clip) {
            found.push_back(e);
        }
    }
    return found;
}

std::vector<std::string> LogLines(const std::string& folder) {
    std::vector<std::string> lines;
    std::istringstream log(ReadFile(folder + "/data/bugarena.log"));
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Index of the first log line at or after `from` that contains `text`, or -1.
int FindLine(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
    // A negative `from`, such as the -1 of a failed search, starts at the top.
    for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<std::size_t>(i)].find(text) != std::string::npos) {
            return i;
        }
    }
    return -1;
}

// On SDL's dummy audio driver: the login's music starts, the fan's button clicks, the two toggles
// store their flags, and the next start keeps them: its music and its click play muted.
TEST(AudioEndToEndTest, TheMuteTogglesAreStoredAndTheNextStartPlaysMuted) {
    std::string folder = Folder("audio");
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    {
        // The inner scope closes the script, and so flushes it, before the client reads it.
        std::ofstream script(folder + "/input.txt");
        script << "5.0 click AudioSettingsButton\n";
        Click(script, 6.0, MusicToggleAt);
        Click(script, 6.5, SoundToggleAt);
    }
    ASSERT_EQ(RunClient(folder, server.Port(), 7.5), 0);
    auto trace = e2e::ReadTrace(folder + "/trace.jsonl");
    EXPECT_EQ(FindLine(LogLines(folder), "No audio"), -1) << "the mixer did not open on the dummy driver";
    auto music = Played(trace, "music", "music_menu");
    ASSERT_FALSE(music.empty());
    // The fallback is the opposite of the wanted value, here and in the checks below, so a missing
    // field fails instead of passing.
    EXPECT_FALSE(music.front().value("muted", true));
    auto clicks = Played(trace, "sound", "ui_click");
    // Exactly one: the fan's button clicks, while the two toggle presses add no "ui_click" of
    // their own.
    ASSERT_EQ(clicks.size(), 1U);
    EXPECT_FALSE(clicks.front().value("muted", true));
    EXPECT_EQ(clicks.front().value("mode", ""), "2D");
    nlohmann::json user = UserRecord(folder);
    EXPECT_EQ(user.value("IsMusicMute", false), true) << user.dump();
    EXPECT_EQ(user.value("IsSoundMute", false), true) << user.dump();

    // Without the removal, a second run that wrote no trace would be judged by the first one's.
    // The user record stays, as it is what this run must pick up.
    std::filesystem::remove(folder + "/trace.jsonl");
    // The temporary stream replaces the old script and is closed at the end of the statement. No
    // toggle is pressed this time, so muted playback can come only from the stored flags.
    std::ofstream(folder + "/input.txt") << "5.0 click AudioSettingsButton\n";
    ASSERT_EQ(RunClient(folder, server.Port(), 6.0), 0);
    trace = e2e::ReadTrace(folder + "/trace.jsonl");
    music = Played(trace, "music", "music_menu");
    ASSERT_FALSE(music.empty());
    EXPECT_TRUE(music.front().value("muted", false));
    clicks = Played(trace, "sound", "ui_click");
    ASSERT_EQ(clicks.size(), 1U);
    EXPECT_TRUE(clicks.front().value("muted", false));
}

// A short round against the bots: the analytics file holds the round's end as the final table
// has it (release builds only: debug builds run in test mode, which sends nothing), and the
// final-results screen shows the stand-in ad, which closes itself and is loaded anew.
TEST(AdsEndToEndTest, ARoundEndsWithItsAnalyticsAndAnAdShownClosedAndLoadedAgain) {
    std::string folder = Folder("ads");
    // The settings are in place before the server and the client start. The data folder must
    // already exist, since a file stream creates no folders.
    std::ofstream(folder + "/data/GameData.json")
        << R"({"NetworkActivated":true,"DefaultWarmingTimeSeconds":3,"DefaultRoundTimeSeconds":6})";
    std::ofstream(folder + "/data/ads_standin.json") << R"({"loadDelaySeconds":0.5,"autoCloseSeconds":2})";
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    {
        std::ofstream script(folder + "/input.txt");
        script << "5.0 mouse_move 640 390\n5.0 mouse_down 0\n5.1 mouse_up 0\n5.2 type Beetle\n5.4 key return\n";
        for (int at = 6; at <= 7; ++at) {
            script << at << ".0 click LoginButton\n";
        }
        // Pressed again until the body choice is there (a sanitizer build is slower).
        for (int at = 8; at <= 20; ++at) {
            script << at << ".0 click BodySlot_Armored\n";
        }
    }
    // Even if the last body click at 20 s is the one that counts, 3 s of warming, 6 s of round, 2
    // s of ad and 0.5 s of loading end at 31.5 s, inside the 34 s.
    ASSERT_EQ(RunClient(folder, server.Port(), 34.0), 0);
    auto trace = e2e::ReadTrace(folder + "/trace.jsonl");

    std::vector<std::string> ads;
    for (const auto& e : Events(trace, "ad")) {
        ads.push_back(e.value("action", ""));
    }
    // Comparing the whole list also rules out a second ad or one left open.
    EXPECT_EQ(ads, (std::vector<std::string>{"opened", "closed"}));
    std::vector<std::string> log = LogLines(folder);
    const int opened = FindLine(log, "HandleAdOpened event received");
    ASSERT_GE(opened, 0);
    // Needed beside the next check: a missing line gives -1, which would also be less than
    // `opened`.
    EXPECT_GT(FindLine(log, "HandleAdLoaded event received"), -1);
    EXPECT_LT(FindLine(log, "HandleAdLoaded event received"), opened);
    const int closed = FindLine(log, "HandleAdClosed event received", opened);
    ASSERT_GT(closed, opened);
    // Searching from the close skips the load that came before the first ad; a miss gives -1 and
    // fails as well.
    EXPECT_GT(FindLine(log, "HandleAdLoaded event received", closed), closed) << "no new ad after the close";
    EXPECT_FALSE(Played(trace, "music", "music_battle").empty());

#ifdef NDEBUG
    // The local player's last row on the table and its place.
    nlohmann::json local;
    // There is no early exit: each later table overwrites the row, so the last one stays. The
    // place is the row's index plus one, so the top row has place 1.
    for (const auto& e : Events(trace, "scoreboard")) {
        const nlohmann::json& rows = e["rows"];
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].value("control", -1) == 0) {
                local = rows[i];
                local["place"] = static_cast<int>(i) + 1;
            }
        }
    }
    // Without any matching row `local` stays null, and reading its numbers below would throw.
    ASSERT_FALSE(local.is_null());
    // The ordered type keeps keys as written, so comparing the dumps also checks the order Place,
    // Kills, Deaths; plain json would sort them.
    std::vector<nlohmann::ordered_json> ends;
    std::istringstream lines(ReadFile(folder + "/data/analytics.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        nlohmann::ordered_json event = nlohmann::ordered_json::parse(line);
        if (event.value("event", "") == "BattleEnd") {
            ends.push_back(event["properties"]);
        }
    }
    // One round must report its end once; a repeated event fails here.
    ASSERT_EQ(ends.size(), 1U);
    EXPECT_EQ(ends.front().dump(), (nlohmann::ordered_json{{"Place", local["place"].get<int>()},
                                                           {"Kills", local["kills"].get<int>()},
                                                           {"Deaths", local["deaths"].get<int>()}})
                                       .dump());
#else
    // The file must not even be created, so an empty one fails too.
    EXPECT_FALSE(std::filesystem::exists(folder + "/data/analytics.jsonl"));
#endif
}

} // namespace
