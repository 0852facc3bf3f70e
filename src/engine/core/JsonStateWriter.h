// The StateWriter that fills a JSON object: the trace's state lines and the tests use it.
#pragma once
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/StateWriter.h"

namespace fw {

// Writes keyed values into a JSON tree that the caller owns, through a stack of pointers to the
// objects now open. Each Set goes to the object on top; Open and OpenAppended push a nested one
// and Close pops it. Only pointers are kept, so the root must outlive the writer.
class JsonStateWriter final : public StateWriter {
 public:
  explicit JsonStateWriter(nlohmann::json& root) : stack_{&root} {
    // A root that is already an object keeps its members; anything else is replaced.
    if (!root.is_object()) root = nlohmann::json::object();
  }

  void Set(std::string_view key, bool v) override { Top()[std::string(key)] = v; }
  void Set(std::string_view key, long long v) override { Top()[std::string(key)] = v; }
  void Set(std::string_view key, double v) override { Top()[std::string(key)] = v; }
  void Set(std::string_view key, std::string_view v) override { Top()[std::string(key)] = std::string(v); }
  void SetNull(std::string_view key) override { Top()[std::string(key)] = nullptr; }
  void SetStrings(std::string_view key, const std::vector<std::string>& v) override { Top()[std::string(key)] = v; }
  void Set(std::string_view key, const Vec3& v) override { Top()[std::string(key)] = {v.x, v.y, v.z}; }
  using StateWriter::Set;

  void Open(std::string_view key) override {
    nlohmann::json& j = Top()[std::string(key)];
    if (!j.is_object()) j = nlohmann::json::object();
    stack_.push_back(&j);
  }
  void OpenAppended(std::string_view arrayKey) override {
    nlohmann::json& a = Top()[std::string(arrayKey)];
    if (!a.is_array()) a = nlohmann::json::array();
    a.push_back(nlohmann::json::object());
    // Take the address after the push, which may move the array's elements.
    stack_.push_back(&a.back());
  }
  // Writes one component's state (tests use it for a single component).
  template <class C>
  JsonStateWriter& Write(const C& c) {
    c.WriteState(*this);
    return *this;
  }

  void Close() override {
    // The root never leaves the stack, so Top() has a target even after a surplus Close.
    if (stack_.size() > 1) stack_.pop_back();
  }

 private:
  nlohmann::json& Top() { return *stack_.back(); }
  std::vector<nlohmann::json*> stack_;
};

}  // namespace fw
