#pragma once
// The data store's actions are framework actions: a public DoAction that runs the protected
// Action and then raises onAction.
#include "framework/bases/base_action.hpp"

namespace ck::datastore {

using DataActionBase = framework::BaseAction<>;

}  // namespace ck::datastore
