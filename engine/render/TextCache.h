#pragma once

#include "engine/render/SdlHandles.h"
#include "engine/render/TextStyle.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// Rendered text textures by (text, pixel size, bold, wrap width, line alignment), least recently
// used first out. The colour is applied when drawing, so fades reuse the texture. A hit neither
// allocates nor copies the text.
class TextCache {
public:
    struct Key {
        std::string_view text;
        int pixelSize = 0;
        bool bold = false;
        int wrapWidth = 0;
        HorizontalAlignment alignment = HorizontalAlignment::Left;
    };
    struct Entry {
        TexturePtr texture; // null when the text draws nothing
        int width = 0;
        int height = 0;
    };

    explicit TextCache(std::size_t capacity = 256);

    // The entry for `key`, made most recently used; null on a miss.
    const Entry* Find(const Key& key);
    // Stores an entry for `key` (replacing an older one), evicting the least recently used beyond
    // the capacity.
    const Entry* Insert(const Key& key, Entry entry);
    void Clear();

    std::size_t Size() const { return order_.size(); }
    std::size_t Capacity() const { return capacity_; }

private:
    struct Node {
        std::uint64_t hash = 0;
        std::string text;
        int pixelSize = 0;
        bool bold = false;
        int wrapWidth = 0;
        HorizontalAlignment alignment = HorizontalAlignment::Left;
        Entry entry;
    };

    static std::uint64_t Hash(const Key& key);
    static bool Matches(const Node& node, const Key& key);

    std::size_t capacity_;
    std::list<Node> order_; // most recent first
    std::unordered_map<std::uint64_t, std::list<Node>::iterator> index_;
};

} // namespace engine
