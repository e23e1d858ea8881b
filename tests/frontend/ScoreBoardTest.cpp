/*
 * Tests the score table shown in battle, with its short and long forms, and the result table shown
 * after it. Each fixture builds its board from small templates with the fields wired by hand, then
 * the tests hand over a list of players and read back texts, colours, sizes and active flags.
 * Colour is how the tests recognise the local player and the leader. The maximum number of rows
 * comes from the game data, so a test sets it before it draws.
 */
#include "frontend/ui/ScoreBoard.h"
#include "battle/ScoreBoardData.h"
#include "core/ResourcesManager.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Trace.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/ui/BattleIcons.h"
#include "frontend/ui/ResultScoreBoard.h"
#include "game/GameDataStorage.h"
#include "tests/frontend/MenuFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The three differ from one another, so a text's colour tells which role the board gave it.
constexpr engine::Color First = engine::Color::Rgb(255, 200, 0);
constexpr engine::Color Mine = engine::Color::Rgb(0, 255, 0);
constexpr engine::Color Other = engine::Color::Rgb(255, 255, 255);

engine::Text* TextChild(engine::SceneObject& parent, const char* name) {
    return parent.GetScene().CreateObject(name, &parent)->AddComponent<engine::Text>();
}

// Builds players P1, P2 and so on in the order of the kills, with nothing sorted here: the tests
// pass the kills highest first. The local player is given by index, and -1 matches nobody.
// Players({3, 1}, 0) gives a local P1 with 3 kills and an AI P2 with 1.
std::vector<ScoreBoardData> Players(const std::vector<int>& kills, int local) {
    std::vector<ScoreBoardData> rows;
    for (std::size_t i = 0; i < kills.size(); ++i) {
        ScoreBoardData row;
        row.Name = "P";
        row.Name += std::to_string(i + 1);
        row.Kills = kills[i];
        row.bodyType = BodyType::Turbo;
        row.BugControlType = static_cast<int>(i) == local ? BugControlType::LocalPlayer : BugControlType::AI;
        rows.push_back(row);
    }
    return rows;
}

// Leaves alpha out of the comparison.
bool Same(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class ScoreBoardTest : public StoresFixture {
protected:
    void SetUp() override {
        StoresFixture::SetUp();
        const auto row = std::make_shared<engine::Template>("Tests", "ScoreRow", [](engine::SceneObject& root) {
            root.AddComponent<engine::RectTransform>();
            auto* item = root.AddComponent<ScoreBoardItem>();
            item->txPlace = TextChild(root, "Place");
            item->txName = TextChild(root, "Name");
            item->txKills = TextChild(root, "Kills");
            item->background = root.AddComponent<engine::Image>();
        });
        // Instantiating the layout runs this function, which is what sets the board pointer. The
        // row template is shared with the board, since the board makes rows from it long after
        // SetUp has returned.
        const engine::Template layout("Tests", "Board", [this, row](engine::SceneObject& root) {
            board = root.AddComponent<ScoreBoard>();
            board->FirstPlaceTextColor = First;
            board->MyPlaceTextColor = Mine;
            board->OtherPlacesTextColor = Other;
            board->OddItemColor = engine::Color::Rgb(1, 1, 1);
            board->EvenItemColor = engine::Color::Rgb(2, 2, 2);
            engine::SceneObject* shortForm = root.GetScene().CreateObject("Short", &root);
            board->shortBoard = shortForm->AddComponent<engine::RectTransform>();
            board->firstPlace = TextChild(*shortForm, "First");
            board->otherPlace = TextChild(*shortForm, "Other");
            engine::SceneObject* longForm = root.GetScene().CreateObject("Long", &root);
            board->longBoard = longForm->AddComponent<engine::RectTransform>();
            board->longBoardContent =
                root.GetScene().CreateObject("Content", longForm)->AddComponent<engine::RectTransform>();
            board->prefScoreBoardItem = row;
            board->RowHeight = 50.0F;
            // The board starts collapsed, with the short form showing; the switching test counts
            // on this.
            longForm->SetActive(false);
        });
        layout.Instantiate();
    }
    static void MaxPlayers(int max) {
        GameDataStorage::UpdateData(R"({"ScoreBoardMaxPlayers":)" + std::to_string(max) + "}");
    }
    // One row as the player would read it. Whether it is the local player's is judged by the
    // colour of the name, not by the name.
    struct Row {
        std::string place;
        std::string name;
        bool mine;
    };
    std::vector<Row> ActiveRows() const {
        std::vector<Row> rows;
        for (const auto& handle : board->scoreBoardItems) {
            // Looks at the row's own flag, so rows count even though the long form above them is
            // inactive.
            if (handle->GetSceneObject().ActiveSelf()) {
                rows.push_back(
                    {handle->txPlace->GetText(), handle->txName->GetText(), Same(handle->txName->GetColor(), Mine)});
            }
        }
        return rows;
    }
    ScoreBoard* board = nullptr;
};

// With room for four, the first three places stay and the last row goes to the local player under
// the true place. Six players with the local one last read 1, 2, 3, 6.
TEST_F(ScoreBoardTest, TheLocalPlayerBeyondTheTableIsPinnedToTheLastRow) {
    struct Case {
        std::vector<int> kills;
        const char* place; // of the local player, last of the room
    };
    // Just beyond the four rows (5th of a full room of 5), and further beyond.
    const Case cases[] = {{{9, 7, 5, 4, 2}, "5"}, {{9, 7, 5, 4, 2, 1}, "6"}};
    for (const Case& c : cases) {
        MaxPlayers(4);
        // The local player is the last of the room: index 4 of five players, so place 5.
        const int local = static_cast<int>(c.kills.size()) - 1;
        board->DrawScoreBoard(Players(c.kills, local));
        const std::vector<Row> rows = ActiveRows();
        ASSERT_EQ(rows.size(), 4U) << c.place;
        // Holds on the second pass too: the rows of the first draw are used again and the pinned
        // player gets no extra one.
        ASSERT_EQ(board->scoreBoardItems.size(), 4U) << c.place;
        EXPECT_EQ(rows[0].place, "1");
        EXPECT_TRUE(Same(board->scoreBoardItems[0]->txName->GetColor(), First));
        EXPECT_EQ(rows[1].place, "2");
        EXPECT_EQ(rows[2].place, "3");
        EXPECT_FALSE(rows[2].mine);
        EXPECT_EQ(rows[3].place, c.place);
        EXPECT_EQ(rows[3].name, "P" + std::string(c.place));
        EXPECT_TRUE(rows[3].mine) << c.place;
        // Four rows of 50 make 200.
        EXPECT_EQ(board->longBoard->SizeDelta().y, 200.0F) << "the frame takes the content's height";
        // Places count from one for the stripes, so index 1 is the second place and takes the even
        // colour.
        EXPECT_TRUE(Same(board->scoreBoardItems[1]->background->GetColor(), board->EvenItemColor));
    }
}

TEST_F(ScoreBoardTest, FewerPlayersThanRowsDeactivateTheRest) {
    MaxPlayers(4);
    board->DrawScoreBoard(Players({3, 1}, 0));
    const std::vector<Row> rows = ActiveRows();
    ASSERT_EQ(rows.size(), 2U);
    // The local colour wins over the leader's when one player is both.
    EXPECT_TRUE(rows[0].mine) << "the local leader reads in its own colour";
    // Only the two active rows count towards the height: 2 times 50.
    EXPECT_EQ(board->longBoard->SizeDelta().y, 100.0F);
}

// The first number is the leader's kills. The second is the local player's or, when the local
// player leads, the runner-up's; with nobody to show it is 0. The colours follow the players:
// leading 7 over 5 puts the local colour on the 7 and the leader's colour on the 5, and being
// second with 5 swaps them.
TEST_F(ScoreBoardTest, TheShortForm) {
    struct Case {
        const char* what;
        std::vector<int> kills;
        int local;
        const char* first;
        engine::Color firstColor;
        const char* other;
        engine::Color otherColor;
    };
    const std::vector<Case> cases{
        {"leading 7 over 5", {7, 5, 1}, 0, "7", Mine, "5", First},
        {"second with 5 behind 7", {7, 5, 1}, 1, "7", First, "5", Mine},
        {"a single player", {4}, 0, "4", Mine, "0", First},
        {"no local row: the leader and 0", {6, 2}, -1, "6", First, "0", Other},
        {"an empty list", {}, -1, "0", First, "0", Other},
    };
    MaxPlayers(4);
    for (const Case& c : cases) {
        board->DrawScoreBoard(Players(c.kills, c.local));
        EXPECT_EQ(board->firstPlace->GetText(), c.first) << c.what;
        EXPECT_TRUE(Same(board->firstPlace->GetColor(), c.firstColor)) << c.what;
        EXPECT_EQ(board->otherPlace->GetText(), c.other) << c.what;
        EXPECT_TRUE(Same(board->otherPlace->GetColor(), c.otherColor)) << c.what;
        // With no local player, no row of the long form may wear the local colour either.
        if (c.local < 0) {
            for (const Row& row : ActiveRows()) {
                EXPECT_FALSE(row.mine) << c.what;
            }
        }
    }
}

// A maximum of 0 still leaves one row, and it goes to the local player, not to the leader: the
// third of three is shown alone with place 3.
TEST_F(ScoreBoardTest, AMaximumBelowOneStillKeepsTheRowOfTheLocalPlayer) {
    MaxPlayers(0);
    board->DrawScoreBoard(Players({5, 3, 1}, 2));
    const std::vector<Row> rows = ActiveRows();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].place, "3");
    EXPECT_TRUE(rows[0].mine);
}

TEST_F(ScoreBoardTest, CollapsingSendsTheEventAndExpandingNone) {
    std::vector<std::string> sent;
    // The sink is shared by all boards and holds a reference to the local list, so it is reset at
    // the end of the test, before the list goes.
    ScoreBoard::AnalyticsSink = [&sent](const std::string& name) { sent.push_back(name); };
    // The first switch expands the board and must send nothing; the second collapses it and sends
    // the one event.
    board->SwitchBoard();
    EXPECT_TRUE(board->IsLongBoardShown());
    EXPECT_FALSE(board->shortBoard->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(sent.empty());
    board->SwitchBoard();
    EXPECT_FALSE(board->IsLongBoardShown());
    EXPECT_EQ(sent, std::vector<std::string>{"BattlePlayerExpandsScoreboard"});
    ScoreBoard::AnalyticsSink = nullptr;
}

// The rows show a body icon looked up by name, so the battle icons are registered before the table
// is built.
class ResultScoreBoardTest : public StoresFixture {
protected:
    void SetUp() override {
        StoresFixture::SetUp();
        BattleIcons::Register();
        const auto row = std::make_shared<engine::Template>("Tests", "ResultRow", [](engine::SceneObject& root) {
            root.AddComponent<engine::RectTransform>();
            auto* item = root.AddComponent<ResultScoreBoardItem>();
            item->txPlace = TextChild(root, "Place");
            item->txName = TextChild(root, "Name");
            item->txKills = TextChild(root, "Kills");
            item->imgType = root.GetScene().CreateObject("Type", &root)->AddComponent<engine::Image>();
            item->background = root.AddComponent<engine::Image>();
        });
        const engine::Template layout("Tests", "Result", [this, row](engine::SceneObject& root) {
            table = root.AddComponent<ResultScoreBoard>();
            // The content is the root itself, so the rows become its direct children and counting
            // the children counts the rows.
            table->resultScoreBoardContent = root.AddComponent<engine::RectTransform>();
            table->prefResultScoreBoardItem = row;
            table->MyPlaceTextColor = Mine;
            table->FirstPlaceTextColor = First;
            table->OtherPlacesTextColor = Other;
        });
        layout.Instantiate();
    }
    ResultScoreBoard* table = nullptr;
};

// A row's look has to be set again at every build, because rows are kept and given to other
// players. Index 3 is local in the first build and index 0 in the second, so row 0 goes from plain
// to bold.
TEST_F(ResultScoreBoardTest, RowsOnlyGrowAndTheLocalRowIsBoldAndLarger) {
    table->Built(Players({5, 4, 3, 2, 1}, 3));
    ASSERT_EQ(table->barItems.size(), 5U);
    const ResultScoreBoardItem& mine = *table->barItems[3];
    EXPECT_TRUE(mine.txName->Bold());
    EXPECT_EQ(mine.txName->FontSize(), 50.0F);
    EXPECT_TRUE(Same(mine.txName->GetColor(), Mine));
    const ResultScoreBoardItem& leader = *table->barItems[0];
    EXPECT_FALSE(leader.txName->Bold());
    EXPECT_EQ(leader.txName->FontSize(), 40.0F);
    EXPECT_TRUE(Same(leader.txName->GetColor(), First));
    EXPECT_EQ(leader.imgType->GetSprite(), ResourcesManager::GetSprite("icnTurbo"));
    // Two failed lookups would compare equal above, so the sprite must also exist.
    EXPECT_NE(leader.imgType->GetSprite(), nullptr);

    // Three players after five: the five rows stay and the last two are switched off.
    table->Built(Players({2, 1, 0}, 0));
    ASSERT_EQ(table->barItems.size(), 5U);
    EXPECT_EQ(table->resultScoreBoardContent->GetSceneObject().ChildCount(), 5U) << "none destroyed";
    int active = 0;
    for (const auto& item : table->barItems) {
        active += item->GetSceneObject().ActiveSelf() ? 1 : 0;
    }
    EXPECT_EQ(active, 3);
    EXPECT_TRUE(table->barItems[0]->txName->Bold());
    EXPECT_FALSE(table->barItems[3]->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(table->barItems[4]->GetSceneObject().ActiveSelf());
}

} // namespace
