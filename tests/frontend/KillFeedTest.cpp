/*
 * Checks the kill feed from the text and colours of a single line up to the rows that play it.
 * LogsManager turns kills and upgrades into waiting lines, hands them out newest first and calls
 * its subscribers on each push. FillLogsBoard moves one waiting line per call into a free row, and
 * the row is free again when its animation completes or when it is hidden. The manager must be
 * active before lines are pushed, and the board tests build board and rows from templates made in
 * code.
 */
#include "core/tools/ScriptedAnimation.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/ui/LogsBoard.h"
#include "frontend/ui/LogsManager.h"
#include "game/GameDataStorage.h"
#include "tests/frontend/MenuFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(KillFeedLinesTest, KillLines) {
    using C = LogsColorType;
    struct Case {
        const char* what;
        // In order: killer, victim, whether the killer is the local player, whether the victim is,
        // and whether it was a self-kill.
        KillLogData kill;
        C leftColor;
        const char* left;
        C rightColor;
        const char* right;
    };
    // An empty killer becomes "system" in the system colour, while an empty victim becomes the
    // same word in the player colour. A self-kill leaves the right part empty. Flags decide this
    // and not equal names: Bot against Bot keeps both, but Me against Me with both local flags
    // loses the right name even though the self-kill flag is false.
    const std::vector<Case> cases{
        {"two players", {"Ant", "Moth", false, false, false}, C::PlayerColor, "Ant", C::PlayerColor, "Moth"},
        {"the local player kills", {"Me", "Moth", true, false, false}, C::SelfColor, "Me", C::PlayerColor, "Moth"},
        {"the local player dies", {"Ant", "Me", false, true, false}, C::PlayerColor, "Ant", C::SelfColor, "Me"},
        {"environment kill", {"", "Moth", false, false, false}, C::SystemMessage, "system", C::PlayerColor, "Moth"},
        {"unknown victim", {"Ant", "", false, false, false}, C::PlayerColor, "Ant", C::PlayerColor, "system"},
        {"self-kill by the local player", {"Me", "Me", true, true, true}, C::SelfColor, "Me", C::PlayerColor, ""},
        {"self-kill of another player", {"Ant", "Ant", false, false, true}, C::PlayerColor, "Ant", C::PlayerColor, ""},
        // One nickname for two players: both names stay.
        {"two players of one name", {"Bot", "Bot", false, false, false}, C::PlayerColor, "Bot", C::PlayerColor, "Bot"},
        {"a victim named system killed by the environment",
         {"", "system", false, false, false},
         C::SystemMessage,
         "system",
         C::PlayerColor,
         "system"},
        {"both IsMe", {"Me", "Me", true, true, false}, C::SelfColor, "Me", C::SelfColor, ""},
    };
    for (const Case& c : cases) {
        // KillLine is static, so the cases run without activating the manager.
        const LogsBoardData line = LogsManager::KillLine(c.kill);
        EXPECT_EQ(line.LeftColorPart, c.leftColor) << c.what;
        EXPECT_EQ(line.LeftTextPart, c.left) << c.what;
        EXPECT_EQ(line.RightColorPart, c.rightColor) << c.what;
        EXPECT_EQ(line.RightTextPart, c.right) << c.what;
        EXPECT_TRUE(line.ShowIcon) << c.what;
    }
}

class LogsManagerTest : public ::testing::Test {
protected:
    // There is a single manager and activating it twice throws, so each test has to take it down
    // again.
    void SetUp() override { LogsManager::Activate(); }
    void TearDown() override { LogsManager::Deactivate(); }
    static LogsManager& Logs() { return *LogsManager::Instance(); }
};

TEST_F(LogsManagerTest, NewestFirstAndEmptyWhenNoneWaits) {
    int changes = 0;
    // The this pointer is the key under which Unsubscribe later finds the listener. The count is 1
    // from subscribing plus 2 from the pushes, which makes 3.
    Logs().Subscribe(this, [&changes] { ++changes; });
    EXPECT_EQ(changes, 1) << "Subscribe calls at once";
    Logs().PushLogKillEvent({"Ant", "Moth", false, false, false});
    Logs().PushLogUpgradeType("Me", "Armored");
    EXPECT_EQ(changes, 3);
    LogsBoardData line;
    ASSERT_TRUE(Logs().TryGetLog(line));
    EXPECT_EQ(line.LeftTextPart, "Me");
    EXPECT_EQ(line.LeftColorPart, LogsColorType::SelfColor);
    EXPECT_EQ(line.RightColorPart, LogsColorType::UpgradeColor);
    EXPECT_FALSE(line.ShowIcon);
    ASSERT_TRUE(Logs().TryGetLog(line));
    EXPECT_EQ(line.LeftTextPart, "Ant");
    // With nothing waiting the call returns false and also blanks the line it was given, so the
    // "Ant" of the call before cannot be shown again.
    EXPECT_FALSE(Logs().TryGetLog(line));
    EXPECT_EQ(line.LeftTextPart, "");
    EXPECT_EQ(line.RightTextPart, "");

    Logs().PushLogUpgradeSkill("Me", "Speed");
    // Clear drops the waiting line without calling subscribers. The push before it raised the
    // count to 4, and neither Clear nor the push after Unsubscribe moves it.
    LogsManager::Clear();
    EXPECT_FALSE(Logs().TryGetLog(line));
    Logs().Unsubscribe(this);
    Logs().PushLogUpgradeSkill("Me", "Speed");
    EXPECT_EQ(changes, 4);
}

TEST_F(LogsManagerTest, ASecondActivationFails) {
    try {
        // SetUp has already activated the manager, so this is the second call.
        LogsManager::Activate();
        FAIL() << "no error";
    } catch (const InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "LogsManager already activated");
    }
}

// A board whose rows play their line for one second.
class LogsBoardTest : public StoresFixture {
protected:
    void SetUp() override {
        StoresFixture::SetUp();
        LogsManager::Activate();
        // The builder runs for each row made, so every row gets its own texts, icon and animation.
        row = std::make_shared<engine::Template>("Tests", "Row", [](engine::SceneObject& root) {
            auto* item = root.AddComponent<LogsBoardItem>();
            item->leftText = root.GetScene().CreateObject("Left", &root)->AddComponent<engine::Text>();
            item->rightText = root.GetScene().CreateObject("Right", &root)->AddComponent<engine::Text>();
            item->icon = root.GetScene().CreateObject("Icon", &root)->AddComponent<engine::Image>();
            // The colours can be told apart by one channel: only System has no green, only Self
            // has no red, and only Player has any blue.
            item->Self = engine::Color::Rgb(0, 255, 0);
            item->Player = engine::Color::Rgb(255, 255, 255);
            item->UpgradeMessage = engine::Color::Rgb(255, 200, 0);
            item->SystemMessage = engine::Color::Rgb(255, 0, 0);
            auto* animation = root.AddComponent<ScriptedAnimation>();
            animation->Steps = {{Ease::Linear, 1.0F, 0.0F, 1.0F}};
            // Reports the end of the animation to the row, which is what frees it for another
            // line.
            animation->OnComplete.AddListener([item] { item->OnShowed(); });
            item->animation = animation;
        });
    }
    void TearDown() override {
        LogsManager::Deactivate();
        StoresFixture::TearDown();
    }

    // Puts the row limit into the game data before the board is built, so the board finds it
    // there. A max of 3 gives {"LogsBoardMaxMessages":3}. presetRows places that many rows under
    // the board, as a layout with rows of its own would.
    LogsBoard& MakeBoard(int max, int presetRows = 0) {
        GameDataStorage::UpdateData(R"({"LogsBoardMaxMessages":)" + std::to_string(max) + "}");
        const engine::Template layout("Tests", "Board", [this, presetRows](engine::SceneObject& root) {
            // The builder runs inside Instantiate and hands the board out through the member,
            // which is what MakeBoard returns.
            board = root.AddComponent<LogsBoard>();
            board->prefLog = row;
            for (int i = 0; i < presetRows; ++i) {
                row->Instantiate(&root)->SetName("Preset" + std::to_string(i));
            }
        });
        layout.Instantiate();
        return *board;
    }

    // Only the killer differs between lines, and Playing reads it back from the left text.
    void Push(const std::string& killer) { LogsManager::Instance()->PushLogKillEvent({killer, "Moth"}); }

    // The lines the rows are playing, in child order.
    std::vector<std::string> Playing() const {
        std::vector<std::string> lines;
        const engine::SceneObject& object = board->GetSceneObject();
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            const LogsBoardItem* item = board->Row(i);
            // Idle rows are left out, so the size of the result is the number of busy rows.
            if (item != nullptr && item->IsActive()) {
                lines.push_back(item->leftText->GetText());
            }
        }
        return lines;
    }

    std::shared_ptr<engine::Template> row;
    LogsBoard* board = nullptr;
};

TEST_F(LogsBoardTest, RowsAreMadeUpToMaxAndEachCallTakesOneLine) {
    LogsBoard& feed = MakeBoard(3);
    Push("A");
    Push("B");
    feed.FillLogsBoard();
    EXPECT_EQ(feed.GetSceneObject().ChildCount(), 3U);
    EXPECT_EQ(Playing(), std::vector<std::string>{"B"}) << "the newest first, one line per call";
    EXPECT_EQ(LogsManager::Instance()->Waiting(), 1U);
    // The first fill gave B to a row and moved that row last; this one does the same with A. The
    // idle row is therefore first, B second and A third, which is why Row(2) holds A.
    feed.FillLogsBoard();
    EXPECT_EQ(Playing(), (std::vector<std::string>{"B", "A"}));
    // The row just given a line is moved last.
    EXPECT_EQ(feed.Row(2)->leftText->GetText(), "A");
    EXPECT_TRUE(feed.Row(2)->IsActive());
}

TEST_F(LogsBoardTest, RowColoursAndIcon) {
    LogsBoard& feed = MakeBoard(1);
    // No killer and the local player as victim: one line shows both the system and the self
    // colour.
    LogsManager::Instance()->PushLogKillEvent({"", "Me", false, true});
    feed.FillLogsBoard();
    LogsBoardItem& item = *feed.Row(0);
    EXPECT_EQ(item.leftText->GetText(), "system");
    EXPECT_EQ(item.leftText->GetColor().g, 0.0F) << "system colour";
    EXPECT_EQ(item.rightText->GetText(), "Me");
    EXPECT_EQ(item.rightText->GetColor().r, 0.0F) << "self colour";
    EXPECT_TRUE(item.icon->GetSceneObject().ActiveSelf());
    // The limit is 1, so the row must be freed by hand or the upgrade line would find no row.
    item.Hide();
    LogsManager::Instance()->PushLogUpgradeType("Me", "Armored");
    feed.FillLogsBoard();
    EXPECT_FALSE(item.icon->GetSceneObject().ActiveSelf());
    EXPECT_EQ(item.rightText->GetColor().b, 0.0F) << "upgrade colour";
    EXPECT_EQ(item.GetMessageColor(static_cast<LogsColorType>(9)).b, 1.0F) << "an unknown kind is white";
}

TEST_F(LogsBoardTest, ALayoutWithMoreRowsThanMaxUsesTheFirstMax) {
    LogsBoard& feed = MakeBoard(2, 4);
    feed.HideAllItems();
    // A and B take the two usable rows. C finds none, although the layout has four, and stays
    // waiting.
    for (const char* killer : {"A", "B", "C"}) {
        Push(killer);
        feed.FillLogsBoard();
    }
    EXPECT_EQ(feed.GetSceneObject().ChildCount(), 4U) << "no rows made beyond the layout's";
    EXPECT_EQ(Playing().size(), 2U);
    EXPECT_EQ(LogsManager::Instance()->Waiting(), 1U);
}

TEST_F(LogsBoardTest, AFinishedRowTakesTheWaitingLineAtOnceWithASingleRow) {
    LogsBoard& feed = MakeBoard(1);
    // Each push now fills the board at once. A takes the single row, and B waits because that row
    // is busy.
    LogsManager::Instance()->Subscribe(this, [&feed] { feed.FillLogsBoard(); });
    Push("A");
    Push("B");
    EXPECT_EQ(Playing(), std::vector<std::string>{"A"});
    // Twelve frames run past the one-second animation, so the row finishes within them.
    Frames(12);
    // Had the row asked while it still counted as busy, "B" would wait for the next kill.
    EXPECT_EQ(Playing(), std::vector<std::string>{"B"}) << "the waiting line follows when the first ends";
    EXPECT_EQ(LogsManager::Instance()->Waiting(), 0U);
    Frames(12);
    EXPECT_TRUE(Playing().empty());
    LogsManager::Instance()->Unsubscribe(this);
}

TEST_F(LogsBoardTest, NoRowStaysIdleWhileLinesWait) {
    LogsBoard& feed = MakeBoard(2);
    LogsManager::Instance()->Subscribe(this, [&feed] { feed.FillLogsBoard(); });
    Push("A");
    Push("B");
    LogsManager::Instance()->PushLog({LogsColorType::PlayerColor, "C", LogsColorType::PlayerColor, "", true});
    LogsManager::Instance()->PushLog({LogsColorType::PlayerColor, "D", LogsColorType::PlayerColor, "", true});
    EXPECT_EQ(Playing().size(), 2U);
    // A and B end together while C and D wait. Each finished row must take a line for itself; one
    // fill for both would leave a row idle and a line waiting.
    Frames(12);
    EXPECT_EQ(Playing().size(), 2U) << "both rows took the two waiting lines";
    EXPECT_EQ(LogsManager::Instance()->Waiting(), 0U);
    LogsManager::Instance()->Unsubscribe(this);
}

TEST_F(LogsBoardTest, HideAllItemsFreesEveryRow) {
    LogsBoard& feed = MakeBoard(2);
    Push("A");
    feed.FillLogsBoard();
    Push("B");
    feed.FillLogsBoard();
    feed.HideAllItems();
    EXPECT_TRUE(Playing().empty());
    // Lets the time pass at which the interrupted animations would have ended, so a late end would
    // show.
    Frames(12);
    EXPECT_TRUE(Playing().empty()) << "a hidden row's animation does not end it again";
}

} // namespace
