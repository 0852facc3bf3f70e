// The ticket: no body of its own, just the ride logic and the trigger sphere it opens while it
// waits for a car or a destination. The sphere starts disabled so that nothing is asked before
// the passenger calls.
#include "content/templates/Templates.h"
#include "engine/core/Scene.h"
#include "engine/physics/SphereCollider.h"
#include "game/rides/Ticket.h"

namespace fw::content {

GameObject* MakeTicketTemplate(Scene& s) {
  GameObject* t = s.CreateTemplate("Ticket");
  auto* ticket = t->AddComponent<game::Ticket>();
  auto* sphere = t->AddComponent<SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = ticket->pickUpRadius;
  sphere->SetEnabled(false);
  return t;
}

}  // namespace fw::content
