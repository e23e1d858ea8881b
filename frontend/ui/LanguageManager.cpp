/*
 * Turns a CSV table into one map of texts per language and answers text lookups from the column of
 * the language stored in the user data. The stored language is the only record of the current
 * choice: switching writes it there, and the storage's notification comes back through
 * RefreshLanguageAgents to the subscribers. A stored language without a column falls back to the
 * default one, and a missing text reads as an empty string. The user data storage has to be up
 * before this manager is built.
 */
#include "frontend/ui/LanguageManager.h"

#include "core/Exceptions.h"
#include "core/ResourcesManager.h"
#include "core/UserDataStorage.h"
#include "core/tools/DataHelper.h"
#include "engine/Application.h"
#include "engine/Log.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>

namespace {

// SetNextLanguage takes the first entry whose value is above the current one, so entries must
// stand in rising enum order to be visited in turn.
constexpr LanguageType AllLanguages[] = {LanguageType::En, LanguageType::Ru, LanguageType::Zh, LanguageType::Es};

} // namespace

LanguageManager& LanguageManager::Activate() { return Activate(ResourcesManager::GetLanguagesData()); }

LanguageManager& LanguageManager::Activate(const std::string& tableText) {
    // Checked before construction, because the constructor already writes a default language and
    // subscribes to the user data.
    if (Instance() != nullptr) {
        throw InvalidOperationException("LanguageManager is already active.");
    }
    return Install(std::make_unique<LanguageManager>(tableText), "LanguageManager", " is already active.");
}

// The first row names the languages and the first cell of each later row is the text key. A header
// "id,En,Ru" with a row "ok,Yes,Da" gives En{ok: Yes} and Ru{ok: Da}. An empty table gives no
// columns; malformed ones throw.
LanguageManager::Table LanguageManager::ReadTable(const std::string& tableText) {
    Table table;
    const std::vector<std::vector<std::string>> rows = DataHelper::ReadCSV(tableText);
    if (rows.empty()) {
        return table;
    }
    const std::vector<std::string>& header = rows[0];
    std::vector<std::string> codes;
    for (std::size_t i = 1; i < header.size(); ++i) {
        if (header[i].size() < 2) {
            throw ArgumentException("Language table: header cell " + std::to_string(i) +
                                    " is shorter than two characters");
        }
        // Only the first two characters count and case matters: they must equal a LanguageName
        // such as "En" for the column to be found.
        std::string code = header[i].substr(0, 2);
        if (!table.emplace(code, std::map<std::string, std::string>{}).second) {
            throw ArgumentException("Language table: the language " + code + " appears twice in the header");
        }
        codes.push_back(std::move(code));
    }
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        // A longer row would index past codes below. A shorter one is accepted: the languages it
        // does not reach just lack that key.
        if (row.size() > header.size()) {
            throw ArgumentException("Language table: row " + std::to_string(r) + " has more cells than the header");
        }
        for (std::size_t i = 1; i < row.size(); ++i) {
            // Cell 0 is the key, so cell i belongs to codes[i - 1]. emplace refuses a key already
            // present, which exposes duplicates instead of keeping one silently.
            if (!table[codes[i - 1]].emplace(row[0], row[i]).second) {
                throw ArgumentException("Language table: the key " + row[0] + " appears twice in " + codes[i - 1]);
            }
        }
    }
    return table;
}

// Works without an active manager, at the price of parsing the whole table on each call. A
// malformed table throws here too.
std::string LanguageManager::GetDefaultTranslation(const std::string& tableText, const std::string& wordId) {
    const Table table = ReadTable(tableText);
    auto column = table.find(LanguageName(DefaultLanguage()));
    if (column == table.end()) {
        return {};
    }
    auto text = column->second.find(wordId);
    return text == column->second.end() ? std::string() : text->second;
}

namespace {

// A header without rows makes columns that are all empty, hence false. A key with an empty text
// still counts as a text.
bool HasTexts(const LanguageManager::Table& table) {
    return std::any_of(table.begin(), table.end(), [](const auto& column) { return !column.second.empty(); });
}

} // namespace

// Runs the same parse as the constructor but turns its exceptions into a message, so a table can
// be tried before activation. An empty result means the table is usable.
std::string LanguageManager::TableProblem(const std::string& tableText) {
    try {
        if (!HasTexts(ReadTable(tableText))) {
            return "it holds no text (a language column and a row of texts are needed)";
        }
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

LanguageManager::LanguageManager(const std::string& tableText) : languages_(ReadTable(tableText)) {
    if (!HasTexts(languages_)) {
        engine::Log::Error("The \"languages\" table holds no text: every text will be empty");
    }
    // A first start has no stored language. The default is stored before subscribing, so this
    // write does not come back as a notification.
    if (UserDataStorage::Instance().Language() == LanguageType::None) {
        const LanguageType chosen = DefaultLanguage();
        UserDataStorage::Change([chosen](UserDataImp& data) { data.SetLanguage(chosen); });
    }
    UserDataStorage::Instance().Subscribe(this, [this] { RefreshLanguageAgents(); });
}

LanguageManager::~LanguageManager() {
    // The storage may already have been taken down before this manager, and then there is nothing
    // to unsubscribe from.
    if (UserDataStorage::IsActive()) {
        UserDataStorage::Instance().Unsubscribe(this);
    }
}

// The listener also runs at once, so a new subscriber fills its texts without a separate first
// call.
void LanguageManager::Subscribe(const void* owner, const std::function<void()>& onChange) {
    stateChanged_.AddAndCall(owner, onChange);
}

void LanguageManager::Unsubscribe(const void* owner) { stateChanged_.Remove(owner); }

// Runs on what the storage reports without comparing languages, so listeners must tolerate a
// refresh with the language unchanged.
void LanguageManager::RefreshLanguageAgents() {
    if (stateChanged_.size() > 0) {
        stateChanged_.Notify();
    }
}

// Subscribers are not called from here; they hear of the switch through the storage. The number is
// stored unchecked, and Column copes with one that has no column.
void LanguageManager::SwitchLanguage(int lang) {
    const auto language = static_cast<LanguageType>(lang);
    UserDataStorage::Change([language](UserDataImp& data) { data.SetLanguage(language); });
}

void LanguageManager::SetNextLanguage() {
    // Only languages with a column: stepping through raw numbers could land on one the table
    // lacks, which would show every text empty.
    const std::vector<LanguageType> available = TableLanguages();
    if (available.empty()) {
        return;
    }
    const int current = static_cast<int>(Language());
    for (LanguageType language : available) {
        if (static_cast<int>(language) > current) {
            SwitchLanguage(static_cast<int>(language));
            return;
        }
    }
    // Nothing lies above the current language, so the cycle wraps to the first available one.
    SwitchLanguage(static_cast<int>(available.front()));
}

LanguageType LanguageManager::Language() const { return UserDataStorage::Instance().Language(); }

const char* LanguageManager::LanguageName(LanguageType language) {
    switch (language) {
    case LanguageType::None:
        return "None";
    case LanguageType::En:
        return "En";
    case LanguageType::Ru:
        return "Ru";
    case LanguageType::Zh:
        return "Zh";
    case LanguageType::Es:
        return "Es";
    }
    // Reached by a stored number outside the enum. The empty name matches no column, since column
    // codes are two characters long.
    return "";
}

std::string LanguageManager::GetCurrentLanguageName() const {
    std::string name = LanguageName(Language());
    for (char& c : name) {
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values, other than EOF.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

std::vector<LanguageType> LanguageManager::TableLanguages() const {
    std::vector<LanguageType> found;
    for (LanguageType language : AllLanguages) {
        if (languages_.find(LanguageName(language)) != languages_.end()) {
            found.push_back(language);
        }
    }
    return found;
}

LanguageType LanguageManager::DefaultLanguage() {
    return engine::Application::SystemLanguage() == "ru" ? LanguageType::Ru : LanguageType::En;
}

// The pointer leads into languages_ and is valid only while the manager lives. It is null when the
// default language has no column either.
const std::map<std::string, std::string>* LanguageManager::Column() const {
    const LanguageType current = Language();
    if (auto column = languages_.find(LanguageName(current)); column != languages_.end()) {
        return &column->second;
    }
    // A stored language the table does not have (an old or edited record) would blank every
    // text: read the default language instead, and say so once.
    const LanguageType fallback = DefaultLanguage();
    auto column = languages_.find(LanguageName(fallback));
    // Lookups run for each text, so the warning is tied to the last reported number: it repeats
    // only when a different missing language turns up.
    if (reportedLanguage_ != static_cast<int>(current)) {
        reportedLanguage_ = static_cast<int>(current);
        engine::Log::Warning("The languages table has no language " + std::to_string(static_cast<int>(current)) +
                             "; showing " + LanguageName(fallback) + " instead");
    }
    return column != languages_.end() ? &column->second : nullptr;
}

std::string LanguageManager::GetTranslation(const std::string& wordId) const {
    const std::map<std::string, std::string>* column = Column();
    if (column == nullptr) {
        return {};
    }
    auto text = column->find(wordId);
    return text == column->end() ? std::string() : text->second;
}

std::string LanguageManager::GetTranslation(const std::string& wordId, const std::string& value) const {
    return Format(GetTranslation(wordId), {value});
}

std::string LanguageManager::GetTranslation(const std::string& wordId, int value) const {
    return Format(GetTranslation(wordId), {std::to_string(value)});
}

std::string LanguageManager::GetTranslation(const std::string& wordId, const std::vector<std::string>& values) const {
    return Format(GetTranslation(wordId), values);
}

// Replaces {n} with values[n] and copies anything else as it stands: "{0} of {1}" with the single
// value "3" gives "3 of {1}". Inserted values go straight to the output and are not scanned for
// placeholders.
std::string LanguageManager::Format(const std::string& format, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(format.size());
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '{') {
            std::size_t close = format.find('}', i + 1);
            if (close != std::string::npos && close > i + 1) {
                const std::string digits = format.substr(i + 1, close - i - 1);
                // Three digits at most keep the index at 999 or below, so stoul cannot overflow.
                bool numeric = digits.size() <= 3;
                for (char c : digits) {
                    numeric = numeric && std::isdigit(static_cast<unsigned char>(c)) != 0;
                }
                if (numeric) {
                    const std::size_t index = std::stoul(digits);
                    if (index < values.size()) {
                        out += values[index];
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        // Only one character is copied, even after a failed brace, so a placeholder starting right
        // behind it is still found: "{{0}" with "7" gives "{7".
        out.push_back(format[i]);
        ++i;
    }
    return out;
}
