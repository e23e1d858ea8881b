#pragma once

#include <filesystem>
#include <string>

// Stand-in for the remote-settings service: named integers from the command line
// (`--remote-setting NAME=VALUE`, through Set) or from a JSON file of name to integer
// ("RemoteSettings.json" in the data folder, through LoadFile). Values set on the command line
// win over the file's.
class RemoteSettings {
public:
    static constexpr const char* FileName = "RemoteSettings.json";

    static void Set(const std::string& name, int value);
    // Parses "NAME=VALUE"; false (and nothing set) when the text is not of that form.
    static bool SetFromArgument(const std::string& argument);
    static int Get(const std::string& name, int defaultValue);
    static bool Has(const std::string& name);
    // Replaces the file's values with those of the file; a missing file gives none, a broken one
    // is logged and gives none.
    static void LoadFile(const std::filesystem::path& path);
    // Loads "RemoteSettings.json" of the persistent data folder.
    static void LoadDefaultFile();
    static void Clear();
};
