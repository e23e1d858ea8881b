/*
 * Steps through the languages and keeps the flag in line with the current one. The button listens
 * to the language manager only while enabled, because the callback holds a bare pointer to it.
 */
#include "frontend/ui/ButtonLanguage.h"

#include "engine/render/Sprite.h"
#include "frontend/ui/LanguageManager.h"

void ButtonLanguage::OnEnable() {
    if (LanguageManager* language = LanguageManager::Instance()) {
        language->Subscribe(this, [this] { FillState(); });
    }
}

void ButtonLanguage::OnDisable() {
    if (LanguageManager* language = LanguageManager::Instance()) {
        language->Unsubscribe(this);
    }
}

void ButtonLanguage::SwitchLanguage() {
    if (LanguageManager* language = LanguageManager::Instance()) {
        language->SetNextLanguage();
    }
}

void ButtonLanguage::FillState() {
    const LanguageManager* language = LanguageManager::Instance();
    if (language == nullptr || !image) {
        return;
    }
    const std::string code = language->GetCurrentLanguageName();
    for (const engine::Sprite* flag : flags) {
        // The code "ru" matches a sprite named "flag_ru". The first match wins, and with no match
        // the present sprite stays.
        if (flag != nullptr && flag->Name().find(code) != std::string::npos) {
            image->SetSprite(flag);
            return;
        }
    }
}
