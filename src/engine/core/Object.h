// Base of everything in a scene (objects, transforms, components), and Ref<T>: a reference
// that reads empty once its target is destroyed, and that Instantiate remaps into the clone.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace fw {

class Object;

struct ObjectHandle {
  Object* ptr = nullptr;
};

class Object {
 public:
  Object() : handle_(std::make_shared<ObjectHandle>(ObjectHandle{this})) {}
  // A copy is a new object with a handle of its own.
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }
  // How many objects were freed so far: a pointer found alive at one count is still alive while
  // the count stays (lets a frequent caller skip looking through the handle).
  static uint64_t FreedCount();
  // Name used in traces: the scene object's name for objects and their parts.
  virtual std::string TraceName() const { return {}; }

 private:
  std::shared_ptr<ObjectHandle> handle_;
};

using RemapTable = std::unordered_map<const Object*, Object*>;

class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Object* o) : h_(o ? o->handle() : nullptr) {}
  RefBase(const RefBase& o);
  RefBase& operator=(const RefBase& o) {
    h_ = o.h_;
    return *this;
  }
  ~RefBase();

  Object* raw() const { return h_ ? h_->ptr : nullptr; }
  // Where raw() will look (to ask for it ahead of time); null for an empty ref.
  const void* handleAddress() const { return h_.get(); }
  void Remap(const RemapTable& table);

  // While a clone is being made, every Ref copied is recorded so that it can be pointed at the clone.
  class CloneScope {
   public:
    CloneScope();
    ~CloneScope();
    void RemapAll(const RemapTable& table);

   private:
    friend class RefBase;
    std::unordered_set<RefBase*> refs_;
    CloneScope* outer_;
  };

 private:
  std::shared_ptr<ObjectHandle> h_;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* o) : RefBase(static_cast<const Object*>(o)) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& o) : RefBase(o) {}

  T* get() const { return static_cast<T*>(raw()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return raw() != nullptr; }
  bool operator==(const Ref& o) const { return raw() == o.raw(); }
  bool operator==(const T* o) const { return get() == o; }
  void reset() { *this = Ref(); }
};

}  // namespace fw
