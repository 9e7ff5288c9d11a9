#pragma once
// Model: the base of the data store's plain serializable records.
//
// A model's serialized fields are its registered fields (CK_REGISTER_RECORD), base class
// first; `name` comes from Model itself. Models are shared by reference (std::shared_ptr):
// an asset hands out the very object it stores unless it is immutable.
//
//   struct ScoreModel : ck::datastore::Model {
//       static constexpr const char* kTypeName = "Game.Data.ScoreModel";
//       int best = 0;
//   };
//   CK_REGISTER_RECORD(ScoreModel, ScoreModel::kTypeName) {
//       type.Base<ck::datastore::Model>().Field("best", &ScoreModel::best);
//   }
//
// `kTypeName` names the record in the registry; the data assets built on the model use it
// for their own registered names, whatever order the registrations run in.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/event.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::datastore {

class ModelReadContext;

class Model {
  public:
    Model() = default;
    virtual ~Model() = default;
    // A copy carries the serialized fields only: listeners stay with the original.
    Model(const Model& other) : name(other.name) {}
    Model& operator=(const Model& other) {
        name = other.name;
        return *this;
    }

    const std::string& Name() const { return name; }
    void SetName(const std::string& value) { SetField(name, value, "Name"); }

    // Raised with the model and the name of the changed property. Not serialized.
    Event<Model*, std::string> PropertyChanged;

    // A new T made with its constructor defaults and overwritten from this model's JSON:
    // only serialized fields are copied, listeners are not. References to engine objects
    // survive (see model_json.hpp). Throws ck::InvalidOperationError when this model's
    // type is not registered.
    template <class T>
    std::shared_ptr<T> Clone() const;
    // The same, resolving references through `references` (shared by many clones, each
    // referenced object is looked up once).
    template <class T>
    std::shared_ptr<T> Clone(ModelReadContext& references) const;

    // Registers `name` (called by the registration in model.cpp).
    static void Describe(TypeBuilder<Model>& type);

  protected:
    // Stores `value` and raises PropertyChanged unless the field already equals it.
    // Returns whether the field changed.
    template <class T>
    bool SetField(T& field, T value, const std::string& propertyName) {
        if (field == value)
            return false;
        field = std::move(value);
        OnPropertyChanged(propertyName);
        return true;
    }

    // Overridable; raising an event without listeners does nothing.
    virtual void OnPropertyChanged(const std::string& propertyName) {
        PropertyChanged.Invoke(this, propertyName);
    }

    std::string name;
};

template <class T>
concept ModelType = std::is_base_of_v<Model, T> && std::is_default_constructible_v<T>;

// The registered qualified name that a model type declares in `kTypeName`.
template <class T>
constexpr const char* ModelTypeName() {
    static_assert(
        requires { T::kTypeName; },
        "a model used by a data asset declares its registered name in kTypeName");
    return T::kTypeName;
}

}  // namespace ck::datastore

#include "datastore/models/model_field_traits.hpp"
#include "datastore/models/model_json.hpp"

namespace ck::datastore {

template <class T>
std::shared_ptr<T> Model::Clone(ModelReadContext& references) const {
    static_assert(ModelType<T>, "Clone<T> needs a Model type with a parameterless constructor");
    auto copy = std::make_shared<T>();
    ReadModelJson(WriteModelJson(*this), *copy, references);
    return copy;
}

template <class T>
std::shared_ptr<T> Model::Clone() const {
    ModelReadContext references;
    return Clone<T>(references);
}

}  // namespace ck::datastore
