/*
 * Builds the battle screens in code: the in-battle HUD with one panel per hand, the kill and
 * round-over banners, two result screens and a test panel. Each builder creates a form component
 * on a stretched object, hangs the visual elements under it, stores pointers to them in the form's
 * public fields and connects clicks and animation events to the form's methods. Repeated rows and
 * upgrade icons are not placed here; their build functions are handed to engine::Template objects
 * that the boards keep. Build registers the icons first and then adds its forms to the menu's
 * list, while BuildSystemForm makes the test panel separately and stores it in its own menu field.
 */
#include "frontend/ui/BattleLayout.h"

#include "core/ResourcesManager.h"
#include "core/tools/ScriptedAnimation.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/ui/AiSystemForm.h"
#include "frontend/ui/BattleForm.h"
#include "frontend/ui/BattleIcons.h"
#include "frontend/ui/BattleMessageForm.h"
#include "frontend/ui/BattleOverForm.h"
#include "frontend/ui/BattleResultForm.h"
#include "frontend/ui/BodiesSelectContentProvider.h"
#include "frontend/ui/BodiesSelectSlotView.h"
#include "frontend/ui/BodiesSelectView.h"
#include "frontend/ui/LayoutKit.h"
#include "frontend/ui/LogsBoard.h"
#include "frontend/ui/LogsManager.h"
#include "frontend/ui/MenuManager.h"
#include "frontend/ui/ResultScoreBoard.h"
#include "frontend/ui/ScoreBoard.h"
#include "frontend/ui/SystemForm.h"
#include "frontend/ui/UpgradeBar.h"
#include "frontend/ui/UpgradeBarItem.h"

#include <array>
#include <memory>

using namespace LayoutKit;
using engine::Color;
using engine::SceneObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

// The feed, the kills table and the result tables share these colours, so a change here recolours
// them together. SelfColor is what both tables receive as the colour of the player's own place.
constexpr Color SelfColor = Color::Rgb(120, 214, 96);
constexpr Color PlayerColor = Color::Rgb(236, 242, 250);
constexpr Color UpgradeColor = Color::Rgb(255, 204, 84);
constexpr Color SystemColor = Color::Rgb(232, 96, 92);
constexpr Color RowOdd = Color::Rgb(24, 33, 54, 210);
constexpr Color RowEven = Color::Rgb(34, 46, 74, 210);

// Creates a full-size object carrying a CanvasGroup and the form component T, and returns the
// component. Callers get back to the object through GetSceneObject to hang the rest of the screen
// on it.
template <class T>
T* FormObject(SceneObject& parent, const std::string& name) {
    SceneObject* object = Stretched(parent, name);
    object->AddComponent<engine::CanvasGroup>();
    return object->AddComponent<T>();
}

// Makes one linear stretch of an animation. Equal start and end values turn the step into a plain
// wait, which is how the feed row and the banners hold their picture.
ScriptedAnimation::Step StepOf(float duration, float start, float end) {
    ScriptedAnimation::Step step;
    step.Easing = Ease::Linear;
    step.Duration = duration;
    step.Start = start;
    step.End = end;
    return step;
}

// ---- kill feed ----

void BuildFeedRow(SceneObject& root) {
    root.SetName("LogRow");
    // The offset of -27 is half the 54 height, which puts the top of a centred row on the top edge
    // of its parent. The score row (-25 of 50) and the result row (-40 of 80) follow the same
    // rule, so height and offset change together.
    root.AddComponent<engine::RectTransform>()->Place({0.5F, 1.0F}, {0.0F, -27.0F}, {600.0F, 54.0F});
    auto* group = root.AddComponent<engine::CanvasGroup>();
    Fill(*Stretched(root, "Back"), Color::Rgb(10, 15, 27, 170), engine::SpriteRegistry::RoundedPanel);
    auto* item = root.AddComponent<LogsBoardItem>();
    item->Self = SelfColor;
    item->Player = PlayerColor;
    item->UpgradeMessage = UpgradeColor;
    item->SystemMessage = SystemColor;
    // Killer and victim sit on either side of the icon and lean towards it: the left box covers
    // -285 to -35 and is right-aligned, the icon -20 to 20, and the right box 35 to 285 and is
    // left-aligned. Names of different length therefore keep the same 15 unit gap to the icon.
    item->leftText = OneLine(Label(*Element(root, "Left", {0.5F, 0.5F}, {-160.0F, 0.0F}, {250.0F, 50.0F}), "", 30.0F,
                                   PlayerColor, true, TextAnchor::MiddleRight));
    item->icon = Fill(*Element(root, "Icon", {0.5F, 0.5F}, {0.0F, 0.0F}, {40.0F, 40.0F}), Color::White(),
                      ResourcesManager::IconPath(BattleIcons::KillIcon));
    item->rightText = OneLine(Label(*Element(root, "Right", {0.5F, 0.5F}, {160.0F, 0.0F}, {250.0F, 50.0F}), "", 30.0F,
                                    PlayerColor, true, TextAnchor::MiddleLeft));
    item->group = group;
    auto* animation = root.AddComponent<ScriptedAnimation>();
    // One value drives the whole life of a row: it runs from 0 to SlideEnd in 0.25 s, rests there
    // for HoldSeconds, then goes on to FadeEnd in 0.5 s. The row takes HoldSeconds plus 0.75 s in
    // all. The steps have to join end to start, or the row would jump between them.
    animation->Steps = {
        StepOf(0.25F, 0.0F, LogsBoardItem::SlideEnd),
        StepOf(static_cast<float>(LogsManager::HoldSeconds), LogsBoardItem::SlideEnd, LogsBoardItem::SlideEnd),
        StepOf(0.5F, LogsBoardItem::SlideEnd, LogsBoardItem::FadeEnd)};
    // Outside a run the value belongs to the end of the fade, not to the start of the slide.
    animation->InitialValue = LogsBoardItem::FadeEnd;
    item->animation = animation;
    // The listeners keep a plain pointer to the item. Item and animation are components of the
    // same row object, so neither is meant to be removed without the other.
    animation->OnValueChange.AddListener([item](float value) { item->ApplyAnimationValue(value); });
    animation->OnComplete.AddListener([item] { item->OnShowed(); });
}

// The board itself starts empty. It holds only the template from which its rows are made, with
// BuildFeedRow as the recipe.
LogsBoard* BuildFeed(SceneObject& panel, Vector2 anchor, Vector2 position) {
    SceneObject* object = Element(panel, "LogsBoard", anchor, position, {600.0F, 300.0F});
    auto* board = object->AddComponent<LogsBoard>();
    board->prefLog = std::make_shared<engine::Template>("Rows", "LogRow", BuildFeedRow);
    return board;
}

// ---- kills table ----

void BuildScoreRow(SceneObject& root) {
    root.SetName("ScoreRow");
    root.AddComponent<engine::RectTransform>()->Place({0.5F, 1.0F}, {0.0F, -25.0F}, {420.0F, 50.0F});
    auto* item = root.AddComponent<ScoreBoardItem>();
    item->background = Fill(*Stretched(root, "Back"), RowOdd, engine::SpriteRegistry::White);
    // Across the 420 width the place covers 6 to 66, the name 75 to 345 and the kills 345 to 415.
    // Name and kills touch at 345, so widening one means narrowing the other; OneLine is applied
    // to the name because its length is not known here.
    item->txPlace =
        Label(*Element(root, "Place", {0.0F, 0.5F}, {36.0F, 0.0F}, {60.0F, 46.0F}), "", 30.0F, PlayerColor, true);
    item->txName = OneLine(Label(*Element(root, "Name", {0.0F, 0.5F}, {210.0F, 0.0F}, {270.0F, 46.0F}), "", 30.0F,
                                 PlayerColor, false, TextAnchor::MiddleLeft));
    item->txKills =
        Label(*Element(root, "Kills", {1.0F, 0.5F}, {-40.0F, 0.0F}, {70.0F, 46.0F}), "", 30.0F, PlayerColor, true);
}

// Builds both forms of the table under one object: a short score of two numbers and a long list of
// rows. Only the short one is active at first, and a click on the object calls SwitchBoard to
// change over.
ScoreBoard* BuildScoreBoard(SceneObject& panel, Vector2 anchor, Vector2 position) {
    SceneObject* object = Element(panel, "ScoreBoard", anchor, position, {420.0F, 80.0F});
    auto* board = object->AddComponent<ScoreBoard>();
    board->OddItemColor = RowOdd;
    board->EvenItemColor = RowEven;
    board->FirstPlaceTextColor = Gold;
    board->MyPlaceTextColor = SelfColor;
    board->OtherPlacesTextColor = PlayerColor;

    SceneObject* shortBoard = Element(*object, "ShortBoard", {0.5F, 1.0F}, {0.0F, -40.0F}, {420.0F, 80.0F});
    Fill(*shortBoard, PanelColor, engine::SpriteRegistry::RoundedPanel);
    Fill(*Element(*shortBoard, "Crown", {0.0F, 0.5F}, {50.0F, 0.0F}, {48.0F, 48.0F}), Gold,
         engine::SpriteRegistry::Circle);
    board->firstPlace = Label(*Element(*shortBoard, "FirstPlace", {0.0F, 0.5F}, {140.0F, 0.0F}, {110.0F, 70.0F}), "0",
                              50.0F, Gold, true);
    Label(*Element(*shortBoard, "Versus", {0.5F, 0.5F}, {0.0F, 0.0F}, {40.0F, 70.0F}), ":", 50.0F, TextDim, true);
    board->otherPlace = Label(*Element(*shortBoard, "OtherPlace", {1.0F, 0.5F}, {-140.0F, 0.0F}, {110.0F, 70.0F}), "0",
                              50.0F, SelfColor, true);
    board->shortBoard = shortBoard->GetComponent<engine::RectTransform>();

    SceneObject* longBoard = Element(*object, "LongBoard", {0.5F, 1.0F}, {0.0F, 0.0F}, {420.0F, 200.0F});
    auto* longRect = longBoard->GetComponent<engine::RectTransform>();
    // The long board hangs from its top edge: anchor and pivot are both at the top centre, so a
    // change of height moves only the bottom edge. The position is set again after the pivot
    // because it is measured to the pivot. Content is stretched inside and follows the size.
    longRect->SetAnchors({0.5F, 1.0F}, {0.5F, 1.0F});
    longRect->SetPivot({0.5F, 1.0F});
    longRect->SetAnchoredPosition({0.0F, 0.0F});
    Fill(*longBoard, PanelColor, engine::SpriteRegistry::White);
    SceneObject* content = Stretched(*longBoard, "Content");
    board->longBoard = longRect;
    board->longBoardContent = content->GetComponent<engine::RectTransform>();
    board->prefScoreBoardItem = std::make_shared<engine::Template>("Rows", "ScoreRow", BuildScoreRow);
    longBoard->SetActive(false);

    // The whole board is the switch between the two forms.
    Fill(*object, Color::Clear(), engine::SpriteRegistry::White, true);
    // The object needs the transparent fill to take clicks across its whole area; every object
    // with a click handler in these layouts has a fill with that last argument set to true, except
    // the buttons that come from ButtonObject.
    OnClick(*object, [board] { board->SwitchBoard(); });
    // The object was created as "ScoreBoard" and carries this name from here on. Each hand's panel
    // has one, so the name alone does not tell the two apart.
    object->SetName("ScoreBoardSwitch");
    return board;
}

// ---- evolution bar ----

void BuildUpgradeItem(SceneObject& root) {
    root.SetName("UpgradeOption");
    root.AddComponent<engine::RectTransform>()->Place({0.5F, 0.5F}, {0.0F, 0.0F}, {110.0F, 110.0F});
    auto* group = root.AddComponent<engine::CanvasGroup>();
    auto* item = root.AddComponent<UpgradeBarItem>();
    item->canvasGroup = group;
    // The rim is the root's own circle showing around the face: 110 across, with the face inset by
    // 4 and so 102 across. The icon, inset by 10, is 90 across and gets no sprite here, as that
    // depends on the option shown.
    Fill(root, PanelEdge, engine::SpriteRegistry::Circle, true);
    Fill(*Stretched(root, "Face", 4.0F), PanelColor, engine::SpriteRegistry::Circle);
    item->imgIcon = Fill(*Stretched(root, "Icon", 10.0F), Color::White());
    OnClick(root, [item] { item->OnClick(); });
}

UpgradeBar* BuildUpgradeBar(SceneObject& panel, Vector2 anchor, Vector2 position) {
    SceneObject* object = Element(panel, "UpgradeBar", anchor, position, {520.0F, 170.0F});
    auto* bar = object->AddComponent<UpgradeBar>();
    // In the 170 high bar the track takes 4 to 24 from the bottom and the icon box 45 to 165, so
    // the two stay apart.
    SceneObject* track = Element(*object, "Progress", {0.5F, 0.0F}, {0.0F, 14.0F}, {500.0F, 20.0F});
    Fill(*track, Track, engine::SpriteRegistry::RoundedPanel);
    engine::Image* filler = Fill(*Stretched(*track, "Fill", 3.0F), Gold, engine::SpriteRegistry::White);
    // The fill amount cuts the picture horizontally only once the image is of the Filled type. It
    // starts at 0, an empty bar.
    filler->SetType(engine::ImageType::Filled);
    filler->SetFillMethod(engine::FillMethod::Horizontal);
    filler->SetFillAmount(0.0F);
    bar->imgProgressFiller = filler;
    SceneObject* content = Element(*object, "Content", {0.5F, 1.0F}, {0.0F, -65.0F}, {500.0F, 120.0F});
    // Larger than the 110 width of one option; the two numbers need to be changed together.
    bar->ItemSpacing = 126.0F;
    bar->contentBox = content->GetComponent<engine::RectTransform>();
    bar->prefUpragedBarItem = std::make_shared<engine::Template>("Rows", "UpgradeOption", BuildUpgradeItem);
    return bar;
}

// One hand's panel: the kills table in the top corner on the free hand's side, the feed on the
// other side below the timer, the evolution bar at the bottom on the free hand's side.
SceneObject* BuildHandPanel(SceneObject& root, const std::string& name, bool leftHand, ScoreBoard*& score,
                            LogsBoard*& feed, UpgradeBar*& upgrade) {
    // Mirrors one layout by two numbers: side is the anchor's x on the free hand's edge, and
    // inward is the direction from that edge to the middle. For the left hand they are 1 and -1,
    // so the table's centre is at -250 from the right edge and the feed's at 340 from the left.
    // With widths of 420, 600 and 520, table, feed and bar each keep 40 units from their edge.
    SceneObject* panel = Stretched(root, name);
    const float side = leftHand ? 1.0F : 0.0F;
    const float inward = leftHand ? -1.0F : 1.0F;
    score = BuildScoreBoard(*panel, {side, 1.0F}, {inward * 250.0F, -70.0F});
    feed = BuildFeed(*panel, {1.0F - side, 1.0F}, {-inward * 340.0F, -200.0F});
    upgrade = BuildUpgradeBar(*panel, {side, 0.0F}, {inward * 300.0F, 110.0F});
    return panel;
}

// Builds the HUD. Both hand panels are made in full with their own table, feed and bar, and the
// form gets a pointer to each set; timer, message line and exit button exist once and lie outside
// the panels.
void BuildBattleForm(SceneObject& canvas, MenuManager& menu) {
    BattleForm* form = FormObject<BattleForm>(canvas, "BattleForm");
    form->IsEscapeHandler = true;
    SceneObject& root = form->GetSceneObject();
    ScoreBoard* score = nullptr;
    LogsBoard* feed = nullptr;
    UpgradeBar* upgrade = nullptr;
    form->RightHandInterfacePanel = BuildHandPanel(root, "RightHandInterfacePanel", false, score, feed, upgrade)
                                        ->GetComponent<engine::RectTransform>();
    // The three locals are output arguments used for both hands. They must be copied into the
    // right-hand fields before the next BuildHandPanel call overwrites them.
    form->RightHandScoreBoard = score;
    form->RightHandLogsBoard = feed;
    form->RightHandUpgradeBar = upgrade;
    form->LeftHandInterfacePanel = BuildHandPanel(root, "LeftHandInterfacePanel", true, score, feed, upgrade)
                                       ->GetComponent<engine::RectTransform>();
    form->LeftHandScoreBoard = score;
    form->LeftHandLogsBoard = feed;
    form->LeftHandUpgradeBar = upgrade;

    SceneObject* clock = Element(root, "BattleTimer", {0.5F, 1.0F}, {0.0F, -70.0F}, {250.0F, 96.0F});
    Fill(*clock, PanelColor, engine::SpriteRegistry::RoundedPanel);
    auto* group = clock->AddComponent<engine::CanvasGroup>();
    // The clock starts invisible; its group is handed to the timer as cGroup.
    group->SetAlpha(0.0F);
    auto* timer = clock->AddComponent<BattleTimer>();
    timer->TimerType = BattleTimer::TimeType::Battle;
    timer->isBlinking = true;
    timer->Minutes =
        Label(*Element(*clock, "Minutes", {0.5F, 0.5F}, {-50.0F, 0.0F}, {90.0F, 80.0F}), "00", 52.0F, TextMain, true);
    timer->Devider =
        Label(*Element(*clock, "Devider", {0.5F, 0.5F}, {0.0F, 4.0F}, {20.0F, 80.0F}), ":", 52.0F, TextMain, true);
    timer->Seconds =
        Label(*Element(*clock, "Seconds", {0.5F, 0.5F}, {50.0F, 0.0F}, {90.0F, 80.0F}), "00", 52.0F, TextMain, true);
    timer->cGroup = group;
    // One blink lasts half a second, 0.25 s up from 0 to 1 and 0.25 s back. It starts and ends at
    // 0, so repeated runs join without a jump.
    auto* blink = clock->AddComponent<ScriptedAnimation>();
    blink->Steps = {StepOf(0.25F, 0.0F, 1.0F), StepOf(0.25F, 1.0F, 0.0F)};
    blink->RepeatCount = 0;
    blink->InitialValue = 0.0F;
    blink->OnValueChange.AddListener([timer](float value) { timer->ApplyBlinkValue(value); });
    timer->BlinkAnimator = blink;
    form->BattleTimer = timer;

    // The line spans 130 to 190 below the top edge, 12 units under the clock, which ends at 118.
    SceneObject* message = Element(root, "BattleMessage", {0.5F, 1.0F}, {0.0F, -160.0F}, {1100.0F, 60.0F});
    form->BattleMessage = Label(*message, "", 38.0F, Gold, true);

    SceneObject* exit = Element(root, "BattleExitButton", {0.5F, 0.0F}, {0.0F, 60.0F}, {90.0F, 90.0F});
    Fill(*exit, Color::Rgb(24, 33, 54, 200), engine::SpriteRegistry::Circle, true);
    Fill(*Element(*exit, "Icon", {0.5F, 0.5F}, {0.0F, 0.0F}, {44.0F, 44.0F}), TextMain,
         engine::SpriteRegistry::IconCross);
    // The button takes the same path as the form's escape handling, so leaving the battle is
    // decided in one method.
    OnClick(*exit, [form] { form->EscapeHandler(); });
    // The form joins the menu's list last, when its fields and listeners are set. The other
    // builders called by Build do the same.
    menu.Forms.emplace_back(form);
}

// ---- banners ----

template <class T>
T* BuildBanner(SceneObject& canvas, MenuManager& menu, const std::string& name, const char* layoutKey) {
    // T must offer the fields txKiller, txMessage, txVictim and Animation and a method
    // OnMessageShowed. A null layoutKey leaves the middle text empty for the form to fill;
    // otherwise the text comes from that localisation key.
    T* form = FormObject<T>(canvas, name);
    SceneObject& root = form->GetSceneObject();
    SceneObject* strip = Element(root, "Strip", {0.5F, 0.5F}, {0.0F, 80.0F}, {1920.0F, 220.0F});
    // The strip has a CanvasGroup of its own besides the one FormObject gives the form. The
    // animation changes only the strip's, so the form's alpha stays free for other use.
    auto* stripGroup = strip->AddComponent<engine::CanvasGroup>();
    Fill(*strip, Color::Rgb(8, 10, 20, 215), engine::SpriteRegistry::White);
    Fill(*Element(*strip, "EdgeTop", {0.5F, 1.0F}, {0.0F, -3.0F}, {1920.0F, 6.0F}), Danger,
         engine::SpriteRegistry::White);
    Fill(*Element(*strip, "EdgeBottom", {0.5F, 0.0F}, {0.0F, 3.0F}, {1920.0F, 6.0F}), Danger,
         engine::SpriteRegistry::White);
    // With the narrow message the boxes run from -840 to -280, -260 to 260 and 280 to 840, leaving
    // 20 units between them. The 1400 wide message covers -700 to 700 and would cross the names,
    // which is harmless only while both stay empty as they start.
    form->txKiller = OneLine(Label(*Element(*strip, "Killer", {0.5F, 0.5F}, {-560.0F, 0.0F}, {560.0F, 120.0F}), "",
                                   64.0F, Danger, true, TextAnchor::MiddleRight));
    // The layout's own text has the strip to itself.
    const float messageWidth = layoutKey != nullptr ? 1400.0F : 520.0F;
    SceneObject* message = Element(*strip, "Message", {0.5F, 0.5F}, {0.0F, 0.0F}, {messageWidth, 120.0F});
    if (layoutKey != nullptr) {
        Localised(*message, layoutKey, 80.0F, Gold, true);
        // Localised puts the text component on the object, so it can be fetched only after that
        // call.
        form->txMessage = message->GetComponent<engine::Text>();
    } else {
        form->txMessage = Label(*message, "", 64.0F, TextMain, true);
    }
    form->txVictim = OneLine(Label(*Element(*strip, "Victim", {0.5F, 0.5F}, {560.0F, 0.0F}, {560.0F, 120.0F}), "",
                                   64.0F, SelfColor, true, TextAnchor::MiddleLeft));
    auto* animation = root.AddComponent<ScriptedAnimation>();
    // In, hold, and the end moves on.
    animation->Steps = {StepOf(0.3F, 0.0F, 1.0F), StepOf(1.6F, 1.0F, 1.0F)};
    animation->InitialValue = 1.0F;
    // Alpha and height grow together: at 0 the strip is invisible and 0.6 of its height, at 0.5 it
    // is half visible at 0.8, and at 1 it is solid at full height. The width stays the same.
    animation->OnValueChange.AddListener([stripGroup, strip](float value) {
        stripGroup->SetAlpha(value);
        strip->GetTransform().SetLocalScale({1.0F, 0.6F + 0.4F * value, 1.0F});
    });
    // Fires after 1.9 s, the 0.3 s entry plus the 1.6 s hold. There is no fade-out step, so what
    // follows is up to OnMessageShowed.
    animation->OnComplete.AddListener([form] { form->OnMessageShowed(); });
    form->Animation = animation;
    menu.Forms.emplace_back(form);
    return form;
}

// ---- result screens ----

void BuildResultRow(SceneObject& root) {
    root.SetName("ResultRow");
    root.AddComponent<engine::RectTransform>()->Place({0.5F, 1.0F}, {0.0F, -40.0F}, {820.0F, 80.0F});
    auto* item = root.AddComponent<ResultScoreBoardItem>();
    item->background = Fill(*Stretched(root, "Back"), RowOdd, engine::SpriteRegistry::White);
    item->txPlace =
        Label(*Element(root, "Place", {0.0F, 0.5F}, {50.0F, 0.0F}, {80.0F, 70.0F}), "", 40.0F, PlayerColor, false);
    // No sprite is given here; the item keeps the image and the picture depends on the row's body
    // type.
    item->imgType = Fill(*Element(root, "Type", {0.0F, 0.5F}, {135.0F, 0.0F}, {64.0F, 64.0F}), Color::White());
    item->txName = OneLine(Label(*Element(root, "Name", {0.0F, 0.5F}, {420.0F, 0.0F}, {500.0F, 70.0F}), "", 40.0F,
                                 PlayerColor, false, TextAnchor::MiddleLeft));
    item->txKills =
        Label(*Element(root, "Kills", {1.0F, 0.5F}, {-60.0F, 0.0F}, {100.0F, 70.0F}), "", 40.0F, PlayerColor, false);
}

// Shared by both result screens: a frame with localised column titles and, below them, the content
// box that is itself the ResultScoreBoard.
ResultScoreBoard* BuildResultTable(SceneObject& root, Vector2 anchor, Vector2 position) {
    SceneObject* frame = Element(root, "ResultTable", anchor, position, {860.0F, 660.0F});
    Fill(*frame, PanelColor, engine::SpriteRegistry::RoundedPanel);
    SceneObject* header = Element(*frame, "Columns", {0.5F, 1.0F}, {0.0F, -36.0F}, {820.0F, 56.0F});
    // The title centres of 50, 420 and -60 repeat those in BuildResultRow, and header and content
    // are both 820 wide and centred. Moving a column means changing both places.
    Localised(*Element(*header, "Place", {0.0F, 0.5F}, {50.0F, 0.0F}, {90.0F, 50.0F}), "result_place", 26.0F, TextDim,
              false);
    Localised(*Element(*header, "Name", {0.0F, 0.5F}, {420.0F, 0.0F}, {500.0F, 50.0F}), "result_player", 26.0F, TextDim,
              false, TextAnchor::MiddleLeft);
    Localised(*Element(*header, "Kills", {1.0F, 0.5F}, {-60.0F, 0.0F}, {140.0F, 50.0F}), "result_kills", 26.0F, TextDim,
              false);
    SceneObject* content = Element(*frame, "Content", {0.5F, 1.0F}, {0.0F, -352.0F}, {820.0F, 570.0F});
    auto* table = content->AddComponent<ResultScoreBoard>();
    table->OddItemColor = RowOdd;
    table->EvenItemColor = RowEven;
    table->FirstPlaceTextColor = Gold;
    table->MyPlaceTextColor = SelfColor;
    table->OtherPlacesTextColor = PlayerColor;
    table->MyPlaceTextSize = 46;
    table->OtherPlacesTextSize = 38;
    // The 570 high content box takes eight rows at this height, 560 units; a ninth would run past
    // its lower edge.
    table->RowHeight = 70.0F;
    table->resultScoreBoardContent = content->GetComponent<engine::RectTransform>();
    table->prefResultScoreBoardItem = std::make_shared<engine::Template>("Rows", "ResultRow", BuildResultRow);
    return table;
}

struct SlotLook {
    BodyType type;
    const char* name;
    const char* icon;
};

// The bodies offered after a death, in card order. Training and Terminator, which the test panel
// has, are not among them. The array size is written out and has to grow with the list, and the
// card positions in BuildBodyChoice count on five.
constexpr std::array<SlotLook, 5> ResultBodies{{
    {BodyType::Armored, "Armored", "icnArmored"},
    {BodyType::Infected, "Infected", "icnInfected"},
    {BodyType::Turbo, "Turbo", "icnTurbo"},
    {BodyType::Stalker, "Stalker", "icnStalker"},
    {BodyType::Reaper, "Reaper", "icnReaper"},
}};

// y is the height of the bar's centre above the card's lower edge. The fill amount is left alone
// here; the slot that receives the image sets the level.
engine::Image* SmallBar(SceneObject& card, const std::string& name, float y, Color color) {
    SceneObject* track = Element(card, name, {0.5F, 0.0F}, {0.0F, y}, {200.0F, 12.0F});
    Fill(*track, Track, engine::SpriteRegistry::White);
    engine::Image* bar = Fill(*Stretched(*track, "Fill"), color, engine::SpriteRegistry::White);
    bar->SetType(engine::ImageType::Filled);
    bar->SetFillMethod(engine::FillMethod::Horizontal);
    return bar;
}

BodiesSelectView* BuildBodyChoice(SceneObject& root, Vector2 anchor, Vector2 position) {
    SceneObject* content = Element(root, "BodyChoice", anchor, position, {860.0F, 660.0F});
    Localised(*Element(*content, "Title", {0.5F, 1.0F}, {0.0F, -30.0F}, {860.0F, 56.0F}), "result_choose_body", 34.0F,
              TextDim, false);
    auto* view = content->AddComponent<BodiesSelectView>();
    view->contentProvider = content->AddComponent<BodiesSelectContentProvider>();
    view->Content = content->GetComponent<engine::RectTransform>();
    for (std::size_t i = 0; i < ResultBodies.size(); ++i) {
        const SlotLook& look = ResultBodies[i];
        // Three cards in the upper row, two centred below: x is -285, 0 and 285, then -142.5 and
        // 142.5. The 260 wide cards are thus 25 apart. A sixth card would land at 427.5 and stick
        // out of the 860 wide box, so a longer list needs a new formula.
        const float x = i < 3 ? (static_cast<float>(i) - 1.0F) * 285.0F : (static_cast<float>(i) - 3.5F) * 285.0F;
        const float y = i < 3 ? -190.0F : -480.0F;
        SceneObject* card =
            Element(*content, std::string("BodySlot_") + look.name, {0.5F, 1.0F}, {x, y}, {260.0F, 270.0F});
        Fill(*card, PanelEdge, engine::SpriteRegistry::RoundedPanel, true);
        Fill(*Stretched(*card, "Face", 3.0F), PanelColor, engine::SpriteRegistry::RoundedPanel);
        Fill(*Element(*card, "Icon", {0.5F, 1.0F}, {0.0F, -80.0F}, {110.0F, 110.0F}), Color::White(),
             ResourcesManager::IconPath(look.icon));
        engine::Text* name =
            Label(*Element(*card, "Name", {0.5F, 1.0F}, {0.0F, -165.0F}, {250.0F, 44.0F}), "", 30.0F, TextMain, true);
        auto* slot = card->AddComponent<BodiesSelectSlotView>();
        // The slot learns its type and its output elements here; the name label and bars show
        // nothing specific to the body until the slot fills them.
        slot->Type = look.type;
        slot->Capture = name;
        slot->Health = SmallBar(*card, "Health", 66.0F, Color::Rgb(236, 92, 96));
        slot->Power = SmallBar(*card, "Power", 44.0F, Color::Rgb(255, 182, 64));
        slot->Speed = SmallBar(*card, "Speed", 22.0F, Color::Rgb(92, 206, 240));
        OnClick(*card, [slot] { slot->Click(); });
        view->Slots.emplace_back(slot);
    }
    return view;
}

// Both result screens call this before adding anything else, so the sky is the root's first child,
// ahead of header, table and buttons.
void Veil(SceneObject& root) {
    Fill(root, Color::Rgb(9, 13, 24, 228));
    Fill(*Stretched(root, "Sky"), Color::Rgb(34, 56, 92, 110), engine::SpriteRegistry::Gradient);
}

engine::Text* Header(SceneObject& root, const char* key, Color color) {
    SceneObject* header = Element(root, "Header", {0.5F, 1.0F}, {0.0F, -90.0F}, {1600.0F, 100.0F});
    Localised(*header, key, 70.0F, color, true);
    return header->GetComponent<engine::Text>();
}

// The screen between lives: results on the left, choice of the next body on the right. Both blocks
// are 860 wide and centred at -450 and 450, which leaves 40 units between them.
void BuildResultForm(SceneObject& canvas, MenuManager& menu) {
    BattleResultForm* form = FormObject<BattleResultForm>(canvas, "BattleResultForm");
    form->IsEscapeHandler = true;
    SceneObject& root = form->GetSceneObject();
    Veil(root);
    form->txHeader = Header(root, "result_header", Danger);
    form->resultScoreBoard = BuildResultTable(root, {0.5F, 0.5F}, {-450.0F, 10.0F});
    form->bodiesSelectView = BuildBodyChoice(root, {0.5F, 0.5F}, {450.0F, 10.0F});
    SceneObject* reborn = ButtonObject(root, "RebornButton", {0.5F, 0.0F}, {0.0F, 90.0F}, {460.0F, 110.0F},
                                       "btn_reborn", Accent, AccentDark, 50.0F);
    OnClick(*reborn, [form] { form->RebornPlayer(); });
    SceneObject* settings = ButtonObject(root, "ResultSettingsButton", {0.0F, 0.0F}, {220.0F, 90.0F}, {360.0F, 104.0F},
                                         "btn_settings", ButtonMuted, TextMain, 38.0F);
    OnClick(*settings, [form] { form->ShowSettingsForm(); });
    SceneObject* exit = ButtonObject(root, "ResultExitButton", {1.0F, 0.0F}, {-220.0F, 90.0F}, {360.0F, 104.0F},
                                     "btn_exit", ButtonMuted, TextMain, 38.0F);
    OnClick(*exit, [form] { form->EscapeHandler(); });
    menu.Forms.emplace_back(form);
}

// The end-of-round screen: the same table, now centred, with no body choice and with PlayAgain in
// place of RebornPlayer.
void BuildOverForm(SceneObject& canvas, MenuManager& menu) {
    BattleOverForm* form = FormObject<BattleOverForm>(canvas, "BattleOverForm");
    form->IsEscapeHandler = true;
    SceneObject& root = form->GetSceneObject();
    Veil(root);
    form->txHeader = Header(root, "over_header", Gold);
    form->resultScoreBoard = BuildResultTable(root, {0.5F, 0.5F}, {0.0F, 10.0F});
    SceneObject* again = ButtonObject(root, "PlayAgainButton", {0.5F, 0.0F}, {0.0F, 90.0F}, {460.0F, 110.0F},
                                      "btn_play_again", Accent, AccentDark, 50.0F);
    OnClick(*again, [form] { form->PlayAgain(); });
    SceneObject* settings = ButtonObject(root, "OverSettingsButton", {0.0F, 0.0F}, {220.0F, 90.0F}, {360.0F, 104.0F},
                                         "btn_settings", ButtonMuted, TextMain, 38.0F);
    OnClick(*settings, [form] { form->ShowSettingsForm(); });
    // Straight out: the results are no battle to leave.
    SceneObject* exit = ButtonObject(root, "OverExitButton", {1.0F, 0.0F}, {-220.0F, 90.0F}, {360.0F, 104.0F},
                                     "btn_exit", ButtonMuted, TextMain, 38.0F);
    OnClick(*exit, [form] { form->Close(); });
    menu.Forms.emplace_back(form);
}

} // namespace

void BattleLayout::Build(SceneObject& canvas, MenuManager& menu) {
    // Comes first so that the icon names are in the sprite registry before the builders below
    // refer to them.
    BattleIcons::Register();
    BuildBattleForm(canvas, menu);
    BuildBanner<BattleKillMessageForm>(canvas, menu, "BattleKillMessageForm", nullptr);
    BuildBanner<BattleOverMessageForm>(canvas, menu, "BattleOverMessageForm", "message_round_over");
    BuildResultForm(canvas, menu);
    BuildOverForm(canvas, menu);
}

void BattleLayout::BuildSystemForm(SceneObject& canvas, MenuManager& menu) {
    SystemForm* form = FormObject<SystemForm>(canvas, "SystemForm");
    form->IsEscapeHandler = true;
    SceneObject& root = form->GetSceneObject();
    SceneObject* panel = Element(root, "Panel", {0.0F, 0.5F}, {330.0F, 0.0F}, {620.0F, 1040.0F});
    Fill(*panel, Color::Rgb(10, 15, 27, 235), engine::SpriteRegistry::RoundedPanel, true);
    Label(*Element(*panel, "Title", {0.5F, 1.0F}, {0.0F, -40.0F}, {600.0F, 60.0F}), "TEST PANEL", 36.0F, Danger, true);
    float y = -110.0F;
    // Places a button at the current y without moving on, so several can share a line. Both
    // helpers capture locals by reference and may be used only inside this function; the actions
    // run later and therefore capture the form by value.
    auto button = [&](const std::string& name, const std::string& caption, float x, float width,
                      std::function<void()> action) {
        SceneObject* object = Element(*panel, name, {0.5F, 1.0F}, {x, y}, {width, 64.0F});
        Fill(*object, ButtonMuted, engine::SpriteRegistry::RoundedPanel, true);
        Label(*Stretched(*object, "Caption", 6.0F), caption, 28.0F, TextMain, true);
        OnClick(*object, std::move(action));
    };
    // A full-width button that also moves y down by 76, the 64 height plus a gap of 12. The lines
    // run from -110 to -946, where the last ends at -978 in the 1040 high panel; one more would
    // end at -1054, outside it.
    auto row = [&](const std::string& name, const std::string& caption, std::function<void()> action) {
        button(name, caption, 0.0F, 560.0F, std::move(action));
        y -= 76.0F;
    };
    row("KillButton", "Kill", [form] { form->Kill(); });
    row("EvaluateButton", "+20 evolution points", [form] { form->Evaluate(); });
    const std::array<std::pair<BodyType, const char*>, 7> bodies{{{BodyType::Training, "Training"},
                                                                  {BodyType::Armored, "Armored"},
                                                                  {BodyType::Infected, "Infected"},
                                                                  {BodyType::Turbo, "Turbo"},
                                                                  {BodyType::Stalker, "Stalker"},
                                                                  {BodyType::Reaper, "Reaper"},
                                                                  {BodyType::Terminator, "Terminator"}}};
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // Copied into a local so that the click handler can hold its own value; the array is gone
        // once this function returns.
        const BodyType type = bodies[i].first;
        const float x = i % 2 == 0 ? -142.0F : 142.0F;
        button(std::string("EvaluateTo") + bodies[i].second + "Button", bodies[i].second, x, 276.0F,
               [form, type] { form->EvaluateToType(type); });
        // Moves down after each right-hand button, and after the last one even if it stands alone
        // on the left. With seven bodies that gives four lines, the last holding only Terminator.
        if (i % 2 == 1 || i + 1 == bodies.size()) {
            y -= 76.0F;
        }
    }
    row("UpdateConfigButton", "Update config", [form] { form->UpdateConfigData(); });
    row("RestartRoundButton", "Restart round", [form] { form->RestartRound(); });
    row("CreateConfigButton", "Create config", [form] { form->CreateNewGameConfig(); });
    const std::array<std::pair<PlayerControlsType, const char*>, 3> schemes{
        {{PlayerControlsType::VirtualJoystick, "Touch"},
         {PlayerControlsType::Gamepad, "Gamepad"},
         {PlayerControlsType::KeyboardAndMouse, "Keyboard"}}};
    for (std::size_t i = 0; i < schemes.size(); ++i) {
        const PlayerControlsType scheme = schemes[i].first;
        // Three buttons 180 wide at -188, 0 and 188, so 8 units apart. They share one line, and y
        // moves on only after the loop.
        button(std::string("Controls") + schemes[i].second + "Button", schemes[i].second,
               (static_cast<float>(i) - 1.0F) * 188.0F, 180.0F, [form, scheme] { form->SetControlsType(scheme); });
    }
    y -= 76.0F;
    button("GodModeOnButton", "God mode on", -142.0F, 276.0F, [form] { form->SetGodMode(true); });
    button("GodModeOffButton", "God mode off", 142.0F, 276.0F, [form] { form->SetGodMode(false); });
    y -= 76.0F;
    button("ExitButton", "Quit", -142.0F, 276.0F, [form] { form->Exit(); });
    button("SystemCloseButton", "Close", 142.0F, 276.0F, [form] { form->Close(); });
    // The bot developer panel shares the test panel's screen.
    AiSystemForm::Build(root);
    // The test panel goes into its own field instead of the Forms list that the other screens
    // join.
    menu.SystemForm = form;
}
