#pragma once
// Registers BaseAction<T> for one more argument type, so subclasses can name it as their
// registered base and inherit `onAction` and `DoAction(T)`:
//
//   CK_REGISTER_BASE_ACTION(Score, "Brovik.Core.Actions.BaseAction<Game.Score>");
//
// Every module that needs it may register the same T under the same name.
#include "engine/core/type_registry.hpp"
#include "framework/bases/base_action.hpp"

namespace ck::framework::detail {
template <class T>
void BuildBaseAction(TypeBuilder<BaseAction<T>>& type) {
    type.template Base<Component>()
        .Field("onAction", &BaseAction<T>::onAction)
        .Operation("DoAction", &BaseAction<T>::DoAction);
}
}  // namespace ck::framework::detail

#define CK_REGISTER_BASE_ACTION(T, QualifiedName)                   \
    CK_REGISTER_WITH(::ck::framework::BaseAction<T>, QualifiedName, \
                     &::ck::framework::detail::BuildBaseAction<T>)
