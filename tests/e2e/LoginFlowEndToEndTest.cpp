#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/tools/Json.h"
#include "tests/e2e/ProcessSupport.h"

namespace {

std::string Folder(const std::string& name) {
    // The login's tutorials are done, so the presses on Play reach the login.
    return e2e::RunFolder(name);
}

std::vector<std::string> Sequence(const std::vector<nlohmann::json>& trace) {
    std::vector<std::string> seen;
    for (const auto& e : trace) {
        std::string event = e.value("event", "");
        if (event == "game_state") {
            seen.push_back("state:" + e.value("state", ""));
        } else if (event == "form_shown") {
            seen.push_back("form:" + e.value("form", ""));
        } else if (event == "form_hidden") {
            seen.push_back("hidden:" + e.value("form", ""));
        } else if (event == "dialog_shown") {
            seen.push_back("dialog:" + e.value("key", ""));
        }
    }
    return seen;
}

bool Contains(const std::vector<std::string>& seen, const std::string& item) {
    return std::find(seen.begin(), seen.end(), item) != seen.end();
}

// Index of the first `item` at or after `from`, or -1.
long IndexOf(const std::vector<std::string>& seen, const std::string& item, long from = 0) {
    for (long i = from; i < static_cast<long>(seen.size()); ++i) {
        if (seen[static_cast<std::size_t>(i)] == item) {
            return i;
        }
    }
    return -1;
}

} // namespace

// A player types a nickname on the login form and presses Play: the game reconnects the lobby,
// requests a room, shows the loading bar, joins the room and, once the map is made and the bar cut
// short, shows the body selection and enters the battle. The checked nickname is what the user record keeps.
TEST(LoginFlowEndToEndTest, NicknameAndPlayLeadToTheBodySelection) {
    std::string folder = Folder("login");
    e2e::ServerProcess server(folder);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    {
        std::ofstream script(folder + "/input.txt");
        // A click on the entry focuses it, so that `type` reaches it.
        script << "5.0 click NicknameField\n"
                  "5.2 type Beetle\n"
                  "5.4 key return\n"
                  "5.6 click LoginButton\n"
                  // Again in case the first press came before the game was ready for it (slow builds).
                  "6.6 click LoginButton\n"
                  "7.6 click LoginButton\n";
    }
    std::string trace = folder + "/trace.jsonl";
    e2e::Process client({BUGARENA_CLIENT_PATH, "--headless", "--seconds", "12", "--data-dir", folder + "/data",
                         "--lobby", "127.0.0.1:" + std::to_string(server.Port()), "--input-script",
                         folder + "/input.txt", "--trace", trace},
                        folder + "/client.err");
    ASSERT_TRUE(client.Started());
    EXPECT_EQ(client.Wait(), 0);

    auto seen = Sequence(e2e::ReadTrace(trace));
    long login = IndexOf(seen, "form:LoginForm");
    long looking = IndexOf(seen, "state:LookingForGameRoom", login);
    // On a slow machine the map can be ready before the login form has faded out, and the loading
    // form is then put away before it was shown.
    long loading = IndexOf(seen, "form:LoadingForm", login);
    if (loading < 0) {
        loading = IndexOf(seen, "hidden:LoadingForm", login);
    }
    long rooms = IndexOf(seen, "state:ShowRooms", looking);
    long select = IndexOf(seen, "form:SelectBodyForm", rooms);
    long battle = IndexOf(seen, "state:Battle", rooms);
    EXPECT_GE(login, 0);
    EXPECT_GT(looking, login);
    EXPECT_GT(loading, login);
    EXPECT_GT(rooms, looking);
    EXPECT_GT(select, rooms);
    EXPECT_GT(battle, rooms);
    EXPECT_FALSE(Contains(seen, "dialog:server_connection_error"));

    // The server saw a room request and a client joining one of its rooms.
    bool joined = false;
    for (const auto& line : server.FrameLogLines()) {
        joined = joined || line.find(" room") != std::string::npos;
    }
    EXPECT_TRUE(joined);

    std::ifstream user(folder + "/data/UserData.dat");
    std::string stored;
    std::getline(user, stored);
    EXPECT_NE(Json::DecodeString(stored).find("\"Nickname\":\"Beetle\""), std::string::npos);
}
