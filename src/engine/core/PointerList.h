// A system's list of the objects it keeps: each pointer at most once, order of arrival kept; and
// the place an object holds in a list that lets it leave in constant time.
#pragma once
#include <algorithm>
#include <vector>

namespace fw {

template <class T>
void AddOnce(std::vector<T*>& v, T* x) {
  if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}

template <class T>
void EraseAll(std::vector<T*>& v, T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// Where an object sits in a system's list (-1: not in it). A copy of the object sits nowhere.
struct ListSlot {
  int index = -1;
  ListSlot() = default;
  ListSlot(const ListSlot&) {}
  ListSlot& operator=(const ListSlot&) { return *this; }
};

template <class T>
bool InSlot(const std::vector<T*>& v, const ListSlot& slot, const T* x) {
  const int i = slot.index;
  return i >= 0 && static_cast<size_t>(i) < v.size() && v[i] == x;
}

// Leaving leaves a hole (null); the holes are closed up in order, and the slots renumbered, before
// the list is read again. Tearing down a city of many objects stays linear.
template <class T>
void LeaveSlot(std::vector<T*>& v, ListSlot& slot, T* x, size_t& holes) {
  if (InSlot(v, slot, x)) {
    v[slot.index] = nullptr;
    ++holes;
  }
  slot.index = -1;
}

template <class T, class SlotOf>
void CloseHoles(std::vector<T*>& v, size_t& holes, SlotOf slotOf) {
  if (holes == 0) return;
  size_t out = 0;
  for (T* x : v)
    if (x) {
      slotOf(x).index = static_cast<int>(out);
      v[out++] = x;
    }
  v.resize(out);
  holes = 0;
}

}  // namespace fw
