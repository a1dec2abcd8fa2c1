/*
 * Forwards to two private steps of GL3Application, a class the header only forward declares.
 */
#include "support/TestAccess.h"

#include "GL3Application.h"

namespace velmora {

void TestAccess::confirmActivation(GL3Application& application) { application.confirmActivation(); }

void TestAccess::reconcileShiftKeys(GL3Application& application) {
  application.reconcileShiftKeys();
}

}  // namespace velmora
