#pragma once
// A map kept as a vector sorted by key, with the std::map operations the conversion uses. Made for
// the satellites of an epoch: a few dozen keys that mostly stay from epoch to epoch, so lookups are
// short searches over contiguous memory and nothing is allocated per epoch.

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

template <typename Key, typename Value>
class SortedVectorMap {
  public:
    using value_type = std::pair<Key, Value>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    // The value of the key, inserted in its place when new. Lookups in key order (the records of a
    // measurement message come satellite by satellite, now and then two swapped) are answered next
    // to the last place found without a search: the one after it, itself, the second after it or
    // the one before; or at the first place, where the next message starts. The key comes by value: a small key just built by the caller is read back from
    // memory otherwise, a stall on every lookup.
    Value& operator[](Key key) {
        value_type* const entries = entries_.data();
        const size_t size = entries_.size();
        const auto near = [&](size_t at) { return at < size && entries[at].first == key; };
        size_t found = hint_ + 1;
        if (near(found) || near(found = hint_) || near(found = hint_ + 2) || near(found = hint_ - 1) ||
            near(found = 0)) {
            hint_ = found;
            return entries[found].second;
        }
        const iterator at = LowerBound(key);
        hint_ = size_t(at - entries_.begin());
        if (at != entries_.end() && at->first == key) return at->second;
        return entries_.insert(at, value_type(key, Value{}))->second;
    }
    iterator find(const Key& key) {
        const iterator at = LowerBound(key);
        return at != entries_.end() && at->first == key ? at : entries_.end();
    }
    const_iterator find(const Key& key) const {
        const const_iterator at = LowerBound(key);
        return at != entries_.end() && at->first == key ? at : entries_.end();
    }
    size_t count(const Key& key) const { return find(key) == end() ? 0 : 1; }
    Value& at(const Key& key) {
        const iterator found = find(key);
        if (found == end()) throw std::out_of_range("SortedVectorMap::at: no such key");
        return found->second;
    }
    const Value& at(const Key& key) const {
        const const_iterator found = find(key);
        if (found == end()) throw std::out_of_range("SortedVectorMap::at: no such key");
        return found->second;
    }
    // The entry after the one removed.
    iterator erase(const_iterator position) { return entries_.erase(position); }

  private:
    static bool KeyLess(const value_type& entry, const Key& key) { return entry.first < key; }
    iterator LowerBound(const Key& key) {
        return std::lower_bound(entries_.begin(), entries_.end(), key, KeyLess);
    }
    const_iterator LowerBound(const Key& key) const {
        return std::lower_bound(entries_.begin(), entries_.end(), key, KeyLess);
    }

    std::vector<value_type> entries_;
    size_t hint_ = 0;  // where operator[] last found or placed a key
};
