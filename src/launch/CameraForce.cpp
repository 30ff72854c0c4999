/*
 * Asks the current runtime's backend for portrait on Awake; without a runtime it does nothing.
 */
#include "CameraForce.h"

#include "platform/scene/Runtime.h"

namespace velto {

VELTO_COMPONENT(CameraForce);

void CameraForce::Awake()
{
    if (auto* runtime = Runtime::CurrentOrNull())
        runtime->GetBackend().SetOrientation(Orientation::Portrait);
}

} // namespace velto
