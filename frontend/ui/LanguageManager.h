#pragma once

#include "core/LanguageType.h"
#include "core/ListenerList.h"
#include "core/SingleInstance.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// Every visible text by key in the current language. The translations are read once from the
// "languages" table; the current language is the user record's, read on each use.
class LanguageManager : public SingleInstance<LanguageManager> {
public:
    // Language code (first two characters of a header cell) → text key → text.
    using Table = std::map<std::string, std::map<std::string, std::string>, std::less<>>;

    // Builds the manager from the "languages" resource; a second call throws.
    static LanguageManager& Activate();
    // The same from a given table text (tests).
    static LanguageManager& Activate(const std::string& tableText);

    // Why a table text cannot be used ("" when it can): the reader's own refusals, and a table
    // with no text at all, which would leave every text blank.
    static std::string TableProblem(const std::string& tableText);

    explicit LanguageManager(const std::string& tableText);
    ~LanguageManager();
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    // Adds a listener (keyed by its owner) that redraws on every change and calls it at once.
    void Subscribe(const void* owner, const std::function<void()>& onChange);
    void Unsubscribe(const void* owner);
    void RefreshLanguageAgents();

    // Stores the language in the user record (which writes the file and tells the listeners).
    void SwitchLanguage(int lang);
    // Steps to the next language that the table has, wrapping to the first.
    void SetNextLanguage();
    LanguageType Language() const;
    // "en", "ru", "zh", "es"; "none" for None.
    std::string GetCurrentLanguageName() const;

    // The key's text in the current language; the empty text when there is none. A current
    // language that the table has no column for reads the default language's texts.
    std::string GetTranslation(const std::string& wordId) const;
    std::string GetTranslation(const std::string& wordId, const std::string& value) const;
    std::string GetTranslation(const std::string& wordId, int value) const;
    std::string GetTranslation(const std::string& wordId, const std::vector<std::string>& values) const;

    // The languages that the table has a column for, in enumeration order.
    std::vector<LanguageType> TableLanguages() const;
    const Table& Languages() const { return languages_; }

    // "{0}", "{1}"... of `format` replaced by the values; other braces stay as they are.
    static std::string Format(const std::string& format, const std::vector<std::string>& values);
    static const char* LanguageName(LanguageType language);
    // The language of a first start: Russian on a Russian device, English elsewhere.
    static LanguageType DefaultLanguage();
    // Reads a table text into language columns; malformed tables throw.
    static Table ReadTable(const std::string& tableText);
    // A key's text in the default language, for what is drawn before the manager exists (the
    // splash); empty when the table lacks it.
    static std::string GetDefaultTranslation(const std::string& tableText, const std::string& wordId);

private:
    // The column the texts are read from: the current language's, else the default's.
    const std::map<std::string, std::string>* Column() const;

    Table languages_;
    mutable int reportedLanguage_ = static_cast<int>(LanguageType::None);
    ListenerList stateChanged_;
};
