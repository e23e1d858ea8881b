/*
 * Links one text element to the language manager: subscribing draws the text at once, and each
 * later notice redraws it through Refresh. Update retries the subscription until a manager exists,
 * and disabling ends it.
 */
#include "frontend/ui/LanguageManagerAgent.h"

#include "frontend/ui/LanguageManager.h"

engine::Text* LanguageManagerAgent::text() {
    // An empty handle is looked up again on each call, so a text component added later is still
    // found.
    if (!text_) {
        text_ = GetComponent<engine::Text>();
    }
    return text_.Get();
}

void LanguageManagerAgent::OnEnable() {
    if (LanguageManager* language = LanguageManager::Instance()) {
        language->Subscribe(this, [this] { Refresh(); });
        subscribed_ = true;
    }
}

void LanguageManagerAgent::Update() {
    if (!subscribed_) {
        OnEnable();
    }
}

void LanguageManagerAgent::OnDisable() {
    if (LanguageManager* language = LanguageManager::Instance()) {
        language->Unsubscribe(this);
    }
    // Cleared so that the next enable or update subscribes again.
    subscribed_ = false;
}

void LanguageManagerAgent::Refresh() { SetText(wordId, std::vector<std::string>{}); }

void LanguageManagerAgent::SetText(const std::string& key) { SetText(key, std::vector<std::string>{}); }

void LanguageManagerAgent::SetText(const std::string& key, const std::string& value) {
    SetText(key, std::vector<std::string>{value});
}

void LanguageManagerAgent::SetText(const std::string& key, const std::vector<std::string>& values) {
    engine::Text* element = text();
    const LanguageManager* language = LanguageManager::Instance();
    // Without a text component or a manager the call is dropped, not queued.
    if (element == nullptr || language == nullptr) {
        return;
    }
    element->SetText(values.empty() ? language->GetTranslation(key) : language->GetTranslation(key, values));
}
