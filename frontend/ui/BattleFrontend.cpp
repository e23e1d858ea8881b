/*
 * Turns the battle manager's requests into calls on the menu, the kill feed and the analytics. The
 * object keeps no state: the methods look up MenuManager or LogsManager afresh on each call and
 * mostly do nothing when there is none, so a battle can run without screens. Two cases still act
 * without a menu: CurrentScreen answers Other, and ShowBattleMessage gives the pooled record back.
 * SendBattleEnd needs neither manager.
 */
#include "frontend/ui/BattleFrontend.h"

#include "core/tools/PoolManager.h"
#include "frontend/services/AnaliticsManager.h"
#include "frontend/ui/BattleForm.h"
#include "frontend/ui/BattleMessageForm.h"
#include "frontend/ui/BattleOverForm.h"
#include "frontend/ui/BattleResultForm.h"
#include "frontend/ui/LiveBackground.h"
#include "frontend/ui/LoadingForm.h"
#include "frontend/ui/LogsManager.h"
#include "frontend/ui/MenuManager.h"
#include "frontend/ui/SelectBodyForm.h"
#include "network/records/BattleMessageData.h"

BattleFrontend* BattleFrontend::Instance() {
    // Created on the first call and kept until the program ends, so the pointer is never null and
    // must not be deleted.
    static BattleFrontend frontend;
    return &frontend;
}

IBattleFrontend::Screen BattleFrontend::CurrentScreen() const {
    const MenuManager* menu = MenuManager::Instance();
    if (menu == nullptr) {
        return Screen::Other;
    }
    if (menu->IsCurrentForm<BattleForm>()) {
        return Screen::BattleForm;
    }
    if (menu->IsCurrentForm<BattleKillMessageForm>()) {
        return Screen::KillMessage;
    }
    if (menu->IsCurrentForm<BattleResultForm>()) {
        return Screen::Result;
    }
    if (menu->IsCurrentForm<SelectBodyForm>()) {
        return Screen::SelectBody;
    }
    // Any form not tested above is reported as Other, so a new Screen value needs its own test
    // here.
    return Screen::Other;
}

void BattleFrontend::ShowBattleOverMessage() {
    if (MenuManager* menu = MenuManager::Instance()) {
        menu->TransitForm<BattleOverMessageForm>(false, false, false);
    }
}

void BattleFrontend::ShowBattleOver() {
    if (MenuManager* menu = MenuManager::Instance()) {
        menu->TransitForm<BattleOverForm>(true, false, false);
    }
}

void BattleFrontend::ShowLoading() {
    if (MenuManager* menu = MenuManager::Instance()) {
        menu->TransitForm<LoadingForm>(true, true, true);
    }
}

void BattleFrontend::ShowBackground() {
    MenuManager* menu = MenuManager::Instance();
    // Show is called only for a background that exists and is not up yet, so repeated requests do
    // not show it again.
    if (menu != nullptr && menu->BackgroundForm && !menu->BackgroundForm->IsShowed()) {
        menu->BackgroundForm->Show();
    }
}

void BattleFrontend::ShowKillMessage(const KillLogData& kill) {
    if (MenuManager* menu = MenuManager::Instance()) {
        // The text is set before the transition, so the form already holds this kill when it
        // appears. The menu must have that form, as the result is used directly.
        menu->GetForm<BattleKillMessageForm>()->SetMessage(kill);
        menu->TransitForm<BattleKillMessageForm>(false, false, false);
    }
}

void BattleFrontend::ShowBattleMessage(PoolObject<BattleMessageData>* message) {
    MenuManager* menu = MenuManager::Instance();
    if (menu == nullptr) {
        // The caller has handed the holder over, and with no screen to take it, it must go back to
        // its pool here or it would stay out of use.
        message->Return();
        return;
    }
    menu->GetForm<BattleForm>()->ShowMessage(message);
}

void BattleFrontend::ShowConnectionErrorMessage(const std::string& key, Action action) {
    if (MenuManager* menu = MenuManager::Instance()) {
        // The action is moved on to the menu; with no menu it is dropped without being run, so
        // callers cannot count on it as a completion signal.
        menu->ShowConnectionErrorMessage(key, std::move(action));
    }
}

void BattleFrontend::ShowErrorMessage(const std::string& key, const std::vector<std::string>& arguments,
                                      Action action) {
    if (MenuManager* menu = MenuManager::Instance()) {
        menu->ShowErrorMessage(key, arguments, std::move(action));
    }
}

void BattleFrontend::ShowMessageWithTimer(const std::string& key, Action action, int seconds) {
    if (MenuManager* menu = MenuManager::Instance()) {
        menu->ShowMessageWithTimer(key, std::move(action), seconds);
    }
}

void BattleFrontend::PushLogKillEvent(const KillLogData& kill) {
    if (LogsManager* logs = LogsManager::Instance()) {
        logs->PushLogKillEvent(kill);
    }
}

void BattleFrontend::PushLogUpgradeEvent(const std::string& leftTextPart, const std::string& rightTextPart) {
    if (LogsManager* logs = LogsManager::Instance()) {
        logs->PushLogUpgradeType(leftTextPart, rightTextPart);
    }
}

void BattleFrontend::ClearLogs() {
    if (LogsManager* logs = LogsManager::Instance()) {
        logs->Clear();
    }
}

void BattleFrontend::SendBattleEnd(int place, int kills, int deaths) {
    AnaliticsManager::TelvioEventBattleEnd(place, kills, deaths);
}
