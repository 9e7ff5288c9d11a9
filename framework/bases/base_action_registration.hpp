#pragma once
// Registers BaseAction<T> for one more argument type, so subclasses can name it as their
// registered base and inherit `onAction` and `DoAction(T)`:
//
//   CK_REGISTER_BASE_ACTION(Score, "Brovik.Core.Actions.BaseAction<Game.Score>");
//
// Each T is registered once in the whole program.
#include "engine/core/type_registry.hpp"
#include "framework/bases/base_action.hpp"

#define CK_REGISTER_BASE_ACTION(T, QualifiedName)                              \
    CK_REGISTER_TYPE(::ck::framework::BaseAction<T>, QualifiedName) {          \
        type.Base<::ck::Component>()                                           \
            .Field("onAction", &::ck::framework::BaseAction<T>::onAction)      \
            .Operation("DoAction", &::ck::framework::BaseAction<T>::DoAction); \
    }
