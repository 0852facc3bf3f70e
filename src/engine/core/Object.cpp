/*
 * Keeps references from dangling and lets a clone's references be pointed at its own parts.
 * Handles are nulled when their object is destroyed; refs copy-constructed on a thread register
 * with its innermost CloneScope, whose RemapAll then redirects them.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace fw {

namespace {
std::atomic<uint64_t> g_freed{0};
}  // namespace

Object::~Object() {
  handle_->ptr = nullptr;
  g_freed.fetch_add(1, std::memory_order_relaxed);
}

uint64_t Object::FreedCount() { return g_freed.load(std::memory_order_relaxed); }

namespace {
thread_local RefBase::CloneScope* g_scope = nullptr;
}

RefBase::CloneScope::CloneScope() : outer_(g_scope) { g_scope = this; }
RefBase::CloneScope::~CloneScope() { g_scope = outer_; }

RefBase::RefBase(const RefBase& o) : h_(o.h_) {
  if (g_scope) g_scope->refs_.insert(this);
}

RefBase::~RefBase() {
  // A temporary copy that dies must leave the set, or RemapAll would follow a dead pointer.
  if (g_scope) g_scope->refs_.erase(this);
}

void RefBase::Remap(const RemapTable& table) {
  Object* o = raw();
  if (!o) return;
  auto it = table.find(o);
  if (it != table.end()) h_ = it->second->handle();
}

void RefBase::CloneScope::RemapAll(const RemapTable& table) {
  // Stop recording first: remapping copies handles but creates no new refs.
  for (RefBase* r : refs_) r->Remap(table);
}

}  // namespace fw
