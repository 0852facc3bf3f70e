// A small open-addressing map from 64-bit keys to ints for the physics step's tables (grid cells,
// contact pairs, bodies by object): cleared in O(1), reused without allocating, keys erasable.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace fw::physics {

class HashIndex {
 public:
  // Empties the map, sized for about `expected` keys.
  void Reset(size_t expected) {
    size_t want = 16;
    while (want < expected * 2) want <<= 1;
    if (want > keys_.size()) {
      Allocate(want);
    } else if (++gen_ == 0) {
      std::fill(gens_.begin(), gens_.end(), 0u);
      gen_ = 1;
    }
    count_ = 0;
  }

  int* Find(uint64_t key) {
    if (keys_.empty()) return nullptr;
    for (size_t i = Slot(key);; i = (i + 1) & mask_) {
      if (gens_[i] != gen_) return nullptr;
      if (keys_[i] == key) return &vals_[i];
    }
  }

  // The value for `key`, made (value 0, inserted = true) if absent.
  int& Insert(uint64_t key, bool& inserted) {
    if (keys_.empty() || (count_ + 1) * 2 > keys_.size()) Grow();
    for (size_t i = Slot(key);; i = (i + 1) & mask_) {
      if (gens_[i] != gen_) {
        gens_[i] = gen_;
        keys_[i] = key;
        vals_[i] = 0;
        ++count_;
        inserted = true;
        return vals_[i];
      }
      if (keys_[i] == key) {
        inserted = false;
        return vals_[i];
      }
    }
  }

  // Removes `key` if present; the keys after it in its run move back, so no tombstones are left.
  bool Erase(uint64_t key) {
    if (keys_.empty()) return false;
    size_t i = Slot(key);
    for (;; i = (i + 1) & mask_) {
      if (gens_[i] != gen_) return false;
      if (keys_[i] == key) break;
    }
    for (size_t j = (i + 1) & mask_; gens_[j] == gen_; j = (j + 1) & mask_) {
      const size_t home = Slot(keys_[j]);
      // The key at j stays unless its home lies outside (i, j] (cyclically).
      const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (stays) continue;
      keys_[i] = keys_[j];
      vals_[i] = vals_[j];
      i = j;
    }
    gens_[i] = gen_ - 1;  // any value but the current generation reads as empty
    --count_;
    return true;
  }

  size_t size() const { return count_; }

 private:
  // Every bit of the key reaches the low bits (a cell's x sits in the high half, and pair keys
  // differ mostly there): without that, neighbouring cells pile up in long runs.
  size_t Slot(uint64_t key) const {
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDull;
    key ^= key >> 33;
    key *= 0xC4CEB9FE1A85EC53ull;
    key ^= key >> 33;
    return size_t(key) & mask_;
  }
  void Allocate(size_t cap) {
    keys_.assign(cap, 0);
    vals_.assign(cap, 0);
    gens_.assign(cap, 0);
    gen_ = 1;
    mask_ = cap - 1;
  }
  void Grow() {
    std::vector<uint64_t> keys;
    std::vector<int> vals;
    for (size_t i = 0; i < keys_.size(); ++i)
      if (gens_[i] == gen_) {
        keys.push_back(keys_[i]);
        vals.push_back(vals_[i]);
      }
    Allocate(keys_.empty() ? 16 : keys_.size() * 2);
    count_ = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      bool inserted;
      Insert(keys[i], inserted) = vals[i];
    }
  }

  std::vector<uint64_t> keys_;
  std::vector<int> vals_;
  std::vector<uint32_t> gens_;
  uint32_t gen_ = 1;
  size_t mask_ = 0;
  size_t count_ = 0;
};

}  // namespace fw::physics
