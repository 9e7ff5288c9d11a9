/*
 * Holds the table that turns property names into ids and the fixed list of built-in shaders.
 * Building that list on the first Find passes each property name through PropertyToID, so shaders
 * that use the same name, such as _BaseColor, share one id. Both tables are created on first use
 * and last until the program ends, which is why lookups can return plain pointers and references.
 */
#include "engine/render/shader.hpp"

#include <deque>
#include <unordered_map>

namespace ck {
namespace {

// The two members mirror each other: names[id] is the string that ids maps to id.
struct IdTable {
    std::unordered_map<std::string, int> ids;
    // A deque, because adding at its end leaves references to existing names valid. IDToName
    // returns such references, and a growing vector would break them.
    std::deque<std::string> names{std::string()};  // id 0 stays "no property"
};

IdTable& Ids() {
    static IdTable table;
    return table;
}

// Without a value the default is all zeros, which is what texture properties and floats such as
// _Metallic get.
ShaderProperty Prop(const char* name, ShaderPropertyType type, Vector4 value = Vector4(0.0f)) {
    return ShaderProperty{name, Shader::PropertyToID(name), type, value};
}

const std::vector<Shader>& BuiltIns() {
    using T = ShaderPropertyType;
    const Vector4 white{1, 1, 1, 1};
    const Vector4 black{0, 0, 0, 1};
    // Never changed after it is built, so the pointers Find returns into it stay valid.
    static const std::vector<Shader> shaders = {
        Shader("Lit", Shader::kQueueGeometry,
               {Prop("_BaseColor", T::Color, white), Prop("_BaseMap", T::Texture),
                Prop("_EmissionColor", T::Color, black), Prop("_Metallic", T::Float),
                Prop("_Smoothness", T::Float, Vector4(0.5f, 0, 0, 0)),
                Prop("_Cutoff", T::Float, Vector4(0.5f, 0, 0, 0))}),
        Shader("Unlit", Shader::kQueueGeometry,
               {Prop("_BaseColor", T::Color, white), Prop("_BaseMap", T::Texture)}),
        Shader("Sprite", Shader::kQueueTransparent,
               {Prop("_Color", T::Color, white), Prop("_MainTex", T::Texture)}),
        Shader("Particles", Shader::kQueueTransparent,
               {Prop("_BaseColor", T::Color, white), Prop("_BaseMap", T::Texture),
                Prop("_EmissionColor", T::Color, black)}),
        Shader("Line", Shader::kQueueTransparent,
               {Prop("_BaseColor", T::Color, white), Prop("_EmissionColor", T::Color, black)}),
        Shader("Skybox", Shader::kQueueBackground,
               {Prop("_Tint", T::Color, Vector4(0.5f, 0.5f, 0.5f, 0.5f)),
                Prop("_Exposure", T::Float, Vector4(1.0f, 0, 0, 0)), Prop("_Rotation", T::Float),
                Prop("_Tex", T::Texture)}),
        Shader("UI", Shader::kQueueTransparent,
               {Prop("_Color", T::Color, white), Prop("_MainTex", T::Texture)}),
    };
    return shaders;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    IdTable& t = Ids();
    auto it = t.ids.find(std::string(name));
    if (it != t.ids.end())
        return it->second;
    // The next id is the current size, taken before the name is added, so it equals the name's
    // index. As names starts with one entry, the first property gets 1, the second 2.
    int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::IDToName(int id) {
    IdTable& t = Ids();
    // Zero and negative ids are turned away before the cast to an unsigned type; they share the
    // empty entry 0 with ids past the end.
    if (id <= 0 || static_cast<std::size_t>(id) >= t.names.size())
        return t.names[0];
    return t.names[static_cast<std::size_t>(id)];
}

const Shader* Shader::Find(std::string_view name) {
    for (const Shader& s : BuiltIns()) {
        if (s.Name() == name)
            return &s;
    }
    return nullptr;
}

Shader::Shader(std::string name, int renderQueue, std::vector<ShaderProperty> properties)
    : name_(std::move(name)), renderQueue_(renderQueue), properties_(std::move(properties)) {}

const ShaderProperty* Shader::FindProperty(int id) const {
    // A linear scan comparing integers; the built-in shaders have at most six properties.
    for (const ShaderProperty& p : properties_) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

}  // namespace ck
