/*
 * Creates the animation that leads to this page, or null when it allows no transition.
 */
#include "model/scenes/page_transition.h"
#include "model/scenes/view_page.h"

AnimationPtr CViewPage::CreateTransition(ITavikView* view, CBrixelonPage* from) {
  if (!CanTransition()) return nullptr;
  return AnimationPtr(new CPageTransition(view, DynamicDownCast<CViewPage>(from), this, GetTransitionTime()));
}
