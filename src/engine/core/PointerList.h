// A system's list of the objects it keeps: each pointer at most once, order of arrival kept.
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

}  // namespace fw
