/*
 * Finds cached textures through a hash index into a list kept in order of use. Find moves a hit to
 * the front, Insert adds there and trims from the back, and both structures must change together.
 * Returned pointers last until that entry is replaced, evicted or cleared.
 */
#include "engine/render/TextCache.h"

#include <algorithm>
#include <utility>

namespace engine {

TextCache::TextCache(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {
    index_.reserve(capacity_ * 2);
}

std::uint64_t TextCache::Hash(const Key& key) {
    // FNV-1a over the text and the parameters.
    std::uint64_t hash = 14695981039346656037ULL;
    auto mix = [&hash](std::uint64_t byte) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    };
    for (char c : key.text) {
        mix(static_cast<unsigned char>(c));
    }
    // Marks the end of the text, so its last bytes do not run into the parameters.
    mix(0xFFU);
    for (int shift = 0; shift < 32; shift += 8) {
        mix((static_cast<std::uint32_t>(key.pixelSize) >> static_cast<unsigned>(shift)) & 0xFFU);
        mix((static_cast<std::uint32_t>(key.wrapWidth) >> static_cast<unsigned>(shift)) & 0xFFU);
    }
    mix(key.bold ? 1U : 0U);
    mix(static_cast<std::uint64_t>(key.alignment));
    return hash;
}

bool TextCache::Matches(const Node& node, const Key& key) {
    return node.pixelSize == key.pixelSize && node.bold == key.bold && node.wrapWidth == key.wrapWidth &&
           node.alignment == key.alignment && node.text == key.text;
}

const TextCache::Entry* TextCache::Find(const Key& key) {
    auto it = index_.find(Hash(key));
    // Different keys can share a hash, so the stored key is compared too; a collision counts as a
    // miss.
    if (it == index_.end() || !Matches(*it->second, key)) {
        return nullptr;
    }
    // Splicing relinks the node without moving it, so the iterator in the index stays valid.
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->entry;
}

const TextCache::Entry* TextCache::Insert(const Key& key, Entry entry) {
    std::uint64_t hash = Hash(key);
    // The index holds one node per hash, so this drops the older entry even if it belongs to a
    // colliding key.
    if (auto it = index_.find(hash); it != index_.end()) {
        order_.erase(it->second);
        index_.erase(it);
    }
    order_.push_front(
        Node{hash, std::string(key.text), key.pixelSize, key.bold, key.wrapWidth, key.alignment, std::move(entry)});
    index_.emplace(hash, order_.begin());
    while (order_.size() > capacity_) {
        // The index entry goes first, because its hash is read from the node about to be
        // destroyed.
        index_.erase(order_.back().hash);
        order_.pop_back();
    }
    return &order_.front().entry;
}

void TextCache::Clear() {
    index_.clear();
    order_.clear();
}

} // namespace engine
