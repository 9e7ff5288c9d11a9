#pragma once
// A component with no fields and no run-time behaviour; scenes keep it where an editing aid
// that shows normals was placed.
#include "engine/core/component.hpp"

namespace ck::framework {

class DrawNormalsHelper : public Component {};

}  // namespace ck::framework
