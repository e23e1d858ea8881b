/*
 * Runs the real client headless in a fresh folder and judges it from outside: by its exit code,
 * the JSON events in its trace and, for refused assets, its stderr. Each test first writes the
 * files the client will find, waits for the process to end and only then reads the outputs. The
 * trace is narrowed to log lines of one level or to one dialog before its text is compared. The
 * asset cases share one folder and one trace path, so they must run one after another.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/tools/Json.h"
#include "tests/e2e/ProcessSupport.h"
#include "tests/network/NetTestSupport.h"

namespace {

// The language test writes data/UserData.dat without creating data, so it relies on the helper to
// supply that subfolder.
std::filesystem::path Folder(const std::string& name) { return e2e::EmptyRunFolder(name); }

// A missing field reads as an empty string, so events without a level are skipped instead of
// throwing.
std::vector<std::string> LogLines(const std::vector<nlohmann::json>& trace, const std::string& level) {
    std::vector<std::string> lines;
    for (const auto& e : trace) {
        if (e.value("event", "") == "log" && e.value("level", "") == level) {
            lines.push_back(e.value("text", ""));
        }
    }
    return lines;
}

bool AnyContains(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

// Without its assets folder or its languages table the game would show blank screens: it refuses
// to start, says why and exits with 2.
TEST(StartUpEndToEndTest, MissingAssetsAreRefusedWithExitCodeTwo) {
    auto folder = Folder("assets");
    // This folder has maps but no languages.txt, so the complaint must name the table and not the
    // folder.
    std::filesystem::create_directories(folder / "no-languages" / "maps");
    // Tables that the reader refuses or that leave every text blank are refused at the start.
    const auto table = [&folder](const std::string& name, const std::string& text) {
        std::filesystem::create_directories(folder / name / "maps");
        std::ofstream(folder / name / "languages.txt") << text;
        return folder / name;
    };
    // The 4194304 x's plus 10 bytes of header, key, separators and newlines make 4194314 bytes,
    // just over the limit that the complaint names.
    const auto big = table("big", "Key|En\nk|" + std::string(4U << 20U, 'x') + "\n");
    const auto headerOnly = table("header-only", "Key|En|Ru\n");
    const auto twice = table("twice", "Key|En\nk|a\nk|b\n");
    std::filesystem::create_directories(folder / "fifo" / "maps");
    // Opening a FIFO for reading normally blocks until a writer comes, so a client that simply
    // opened this table would hang instead of exiting.
    ASSERT_EQ(::mkfifo((folder / "fifo" / "languages.txt").c_str(), 0644), 0);
    struct Case {
        std::filesystem::path assets;
        std::string complaint;
    };
    const auto unusable = [](const std::filesystem::path& assets, const std::string& reason) {
        return Case{assets,
                    "\"languages\" table " + (assets / "languages.txt").string() + " cannot be used: " + reason};
    };
    const std::vector<Case> cases{
        {folder / "missing", folder.string() + "/missing does not exist"},
        {folder / "no-languages", (folder / "no-languages").string() + " has no \"languages\" table"},
        unusable(big, "larger than 4194304 bytes"),
        unusable(headerOnly, "it holds no text"),
        unusable(twice, "Language table: the key k appears twice in En"),
        unusable(folder / "fifo", "not a regular file"),
    };
    for (const Case& c : cases) {
        std::string trace = (folder / "trace.jsonl").string();
        // Every case uses the same trace path; removing it first means the errors read below come
        // from this run alone.
        std::filesystem::remove(trace);
        e2e::Process client({BUGARENA_CLIENT_PATH, "--headless", "--frames", "30", "--data-dir",
                             (folder / "data").string(), "--assets", c.assets.string(), "--trace", trace},
                            (folder / "client.err").string());
        ASSERT_TRUE(client.Started());
        EXPECT_EQ(client.Wait(), 2) << c.assets;
        auto errors = LogLines(e2e::ReadTrace(trace), "error");
        EXPECT_TRUE(AnyContains(errors, c.complaint)) << c.assets;
        std::ifstream err(folder / "client.err");
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
        EXPECT_NE(said.find(c.complaint), std::string::npos) << said;
    }
}

// A stored language outside the table reads the default language: the no-connection message of a
// lobby that refuses has its English text, and the log says what happened.
TEST(StartUpEndToEndTest, AStoredUnknownLanguageStillShowsReadableTexts) {
    auto folder = Folder("language");
    {
        // The inner scope closes the stream, so the record is on disk before the client starts.
        std::ofstream user(folder / "data" / "UserData.dat");
        user << Json::EncodeString(R"({"Nickname":"Beetle","Language":99})") << "\n";
    }
    std::string trace = (folder / "trace.jsonl").string();
    e2e::Process client({BUGARENA_CLIENT_PATH, "--headless", "--seconds", "6", "--data-dir", (folder / "data").string(),
                         "--lobby", "127.0.0.1:" + std::to_string(nettest::ClosedPort()), "--trace", trace},
                        (folder / "client.err").string());
    ASSERT_TRUE(client.Started());
    EXPECT_EQ(client.Wait(), 0);

    auto events = e2e::ReadTrace(trace);
    // Stays in place when no matching event arrives, so the failure output tells a missing dialog
    // from a wrong text.
    std::string dialogText = "<no dialog>";
    for (const auto& e : events) {
        if (e.value("event", "") == "dialog_shown" && e.value("key", "") == "server_connection_error") {
            dialogText = e.value("text", "");
        }
    }
    EXPECT_NE(dialogText.find("No connection to the server"), std::string::npos) << dialogText;
    // The range table keeps the default language for a stored number no language has.
    EXPECT_TRUE(AnyContains(LogLines(events, "warning"), "Value 99 of \"Language\" is outside [-1, 3]"));
}
