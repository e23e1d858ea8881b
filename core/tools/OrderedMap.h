#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

// A small map that keeps its entries in insertion order (table order is visible to players and in
// the stored records). Look-ups are linear: the tables hold a few dozen entries at most.
template <class K, class V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) {
            Set(e.first, e.second);
        }
    }
    OrderedMap(const OrderedMap& other) : entries_(other.begin(), other.end()), size_(other.size_) {}
    OrderedMap(OrderedMap&& other) noexcept : entries_(std::move(other.entries_)), size_(other.size_) {
        other.entries_.clear();
        other.size_ = 0;
    }
    // Copies the live entries over this map's own, whose values keep their memory.
    OrderedMap& operator=(const OrderedMap& other) {
        if (this == &other) {
            return *this;
        }
        for (std::size_t i = 0; i < other.size_; ++i) {
            if (i < entries_.size()) {
                entries_[i] = other.entries_[i];
            } else {
                entries_.push_back(other.entries_[i]);
            }
        }
        size_ = other.size_;
        return *this;
    }
    OrderedMap& operator=(OrderedMap&& other) noexcept {
        entries_.swap(other.entries_);
        std::swap(size_, other.size_);
        return *this;
    }
    ~OrderedMap() = default;

    // Sets the value of a key: replaces it in place (a copy reuses the old value's memory), or
    // appends a new entry (into the memory of one erased before, when there is one).
    void Set(const K& key, const V& value) {
        if (V* existing = Find(key)) {
            *existing = value;
        } else {
            Append(key) = value;
        }
    }
    void Set(const K& key, V&& value) {
        if (V* existing = Find(key)) {
            *existing = std::move(value);
        } else {
            Append(key) = std::move(value);
        }
    }

    V* Find(const K& key) {
        auto it = std::find_if(begin(), end(), [&](const Entry& e) { return e.first == key; });
        return it == end() ? nullptr : &it->second;
    }
    const V* Find(const K& key) const {
        auto it = std::find_if(begin(), end(), [&](const Entry& e) { return e.first == key; });
        return it == end() ? nullptr : &it->second;
    }
    bool Contains(const K& key) const { return Find(key) != nullptr; }

    bool Erase(const K& key) {
        auto it = std::find_if(begin(), end(), [&](const Entry& e) { return e.first == key; });
        if (it == end()) {
            return false;
        }
        std::rotate(it, it + 1, end());
        --size_;
        return true;
    }

    // Erases, in order, every entry whose value `remove` holds true for.
    template <class Predicate>
    void EraseIf(Predicate remove) {
        // Kept entries slide down in order; the erased ones end up behind them (no buffer, as a
        // library stable partition would take).
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            if (!remove(entries_[i].second)) {
                if (kept != i) {
                    std::swap(entries_[kept], entries_[i]);
                }
                ++kept;
            }
        }
        size_ = kept;
    }

    // Erased entries stay behind the live ones as spare memory for the next keys.
    void Clear() { size_ = 0; }
    // Room for `count` entries without growing.
    void Reserve(std::size_t count) { entries_.reserve(count); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.begin() + static_cast<std::ptrdiff_t>(size_); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.begin() + static_cast<std::ptrdiff_t>(size_); }

    bool operator==(const OrderedMap& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

private:
    // The value of a new last entry for the key, in a spare slot when there is one.
    V& Append(const K& key) {
        if (size_ == entries_.size()) {
            entries_.emplace_back(key, V{});
        } else {
            entries_[size_].first = key;
        }
        return entries_[size_++].second;
    }

    std::vector<Entry> entries_;
    std::size_t size_ = 0;
};
