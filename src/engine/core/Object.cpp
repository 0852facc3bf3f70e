#include "engine/core/Object.h"

namespace fw {

namespace {
thread_local RefBase::CloneScope* g_scope = nullptr;
}

RefBase::CloneScope::CloneScope() : outer_(g_scope) { g_scope = this; }
RefBase::CloneScope::~CloneScope() { g_scope = outer_; }

RefBase::RefBase(const RefBase& o) : h_(o.h_) {
  if (g_scope) g_scope->refs_.insert(this);
}

RefBase::~RefBase() {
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
