#pragma once
// Marker attributes: no fields, no behaviour; other code only tests for their presence.
#include "framework/bases/base_attribute.hpp"

namespace ck::framework {

// The entity may be removed by the destroy action, which takes this attribute as its target.
class DestroyableAttribute : public BaseAttribute {};

class EnemyAttribute : public BaseAttribute {};

// The entity is an obstacle; requires a collider on its entity.
class ObstacleAttribute : public BaseAttribute {};

}  // namespace ck::framework
