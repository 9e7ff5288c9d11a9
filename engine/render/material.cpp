/*
 * Stores a material's own property values and resolves reads and writes by property id. A colour,
 * float or vector getter tries the material's list, then a shader default of the same type, then
 * returns zeros. Setters overwrite the entry with that id or append one, and the main colour and
 * texture go through the same calls once their id is chosen.
 */
#include "engine/render/material.hpp"

#include <algorithm>

#include "engine/core/type_registry.hpp"

namespace ck {
namespace {

// An id of 0 means not looked up yet. The result is kept, so changing a property's name after the
// first call needs its id set back to 0.
template <class P>
int CachedId(const P& p) {
    if (p.id == 0)
        p.id = Shader::PropertyToID(p.name);
    return p.id;
}

// The first match wins if authored data repeats a name. The pointer leads into the vector and
// lasts only until the list is changed.
template <class P>
const P* FindIn(const std::vector<P>& list, int id) {
    for (const P& p : list) {
        if (p.Id() == id)
            return &p;
    }
    return nullptr;
}

template <class P>
P& FindOrAdd(std::vector<P>& list, int id) {
    for (P& p : list) {
        if (p.Id() == id)
            return p;
    }
    P& added = list.emplace_back();
    // The name is filled in as well as the id because the registered records hold the name and not
    // the id.
    added.name = Shader::IDToName(id);
    added.id = id;
    return added;
}

// A property the shader declares with another type counts as having no default, so asking for a
// colour as a float gives 0 and not its red channel.
const ShaderProperty* ShaderDefault(const Material& m, int id, ShaderPropertyType type) {
    const Shader* s = m.GetShader();
    const ShaderProperty* p = s ? s->FindProperty(id) : nullptr;
    return p && p->type == type ? p : nullptr;
}

int BaseColorId() {
    // Static, so the name is looked up on the first call only.
    static const int id = Shader::PropertyToID("_BaseColor");
    return id;
}
int ColorId() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}
int BaseMapId() {
    static const int id = Shader::PropertyToID("_BaseMap");
    return id;
}
int MainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}

}  // namespace

int MaterialColorProperty::Id() const {
    return CachedId(*this);
}
int MaterialFloatProperty::Id() const {
    return CachedId(*this);
}
int MaterialVectorProperty::Id() const {
    return CachedId(*this);
}
int MaterialTextureProperty::Id() const {
    return CachedId(*this);
}

std::unique_ptr<Material> Material::MakeInstance() const {
    auto copy = std::make_unique<Material>();
    copy->CopyPropertiesFrom(*this);
    // CopyPropertiesFrom leaves the name alone, so it is set here. An instance of "Red (Instance)"
    // becomes "Red (Instance) (Instance)".
    copy->SetName(GetName() + " (Instance)");
    return copy;
}

void Material::CopyPropertiesFrom(const Material& other) {
    if (&other == this)
        return;
    // Whole lists are replaced, so properties that only this material had are gone afterwards.
    shader = other.shader;
    colors = other.colors;
    floats = other.floats;
    vectors = other.vectors;
    textures = other.textures;
    keywords = other.keywords;
    renderQueue = other.renderQueue;
}

int Material::RenderQueue() const {
    // Queue 0 is a real setting; only negative values defer to the shader. An unknown shader name
    // gives the geometry queue.
    if (renderQueue >= 0)
        return renderQueue;
    const Shader* s = GetShader();
    return s ? s->RenderQueue() : Shader::kQueueGeometry;
}

bool Material::HasProperty(int id) const {
    if (FindIn(colors, id) || FindIn(floats, id) || FindIn(vectors, id) || FindIn(textures, id))
        return true;
    const Shader* s = GetShader();
    return s && s->FindProperty(id) != nullptr;
}

Color Material::GetColor(int id) const {
    if (const auto* p = FindIn(colors, id))
        return p->value;
    if (const auto* d = ShaderDefault(*this, id, ShaderPropertyType::Color))
        return Color::FromVector4(d->value);
    return Color::clear;
}

void Material::SetColor(int id, const Color& c) {
    FindOrAdd(colors, id).value = c;
}

float Material::GetFloat(int id) const {
    if (const auto* p = FindIn(floats, id))
        return p->value;
    // A shader keeps every default as a Vector4; a float sits in x.
    if (const auto* d = ShaderDefault(*this, id, ShaderPropertyType::Float))
        return d->value.x;
    return 0.0f;
}

void Material::SetFloat(int id, float v) {
    FindOrAdd(floats, id).value = v;
}

int Material::GetInt(std::string_view name) const {
    // The cast drops the fraction, so 2.9 reads as 2 and -2.9 as -2.
    return static_cast<int>(GetFloat(name));
}

Vector4 Material::GetVector(int id) const {
    if (const auto* p = FindIn(vectors, id))
        return p->value;
    if (const auto* d = ShaderDefault(*this, id, ShaderPropertyType::Vector))
        return d->value;
    return Vector4(0.0f);
}

void Material::SetVector(int id, const Vector4& v) {
    FindOrAdd(vectors, id).value = v;
}

Texture* Material::GetTexture(int id) const {
    // Shader defaults are not consulted for textures, so this can be null although HasProperty is
    // true.
    if (const auto* p = FindIn(textures, id))
        return p->texture.TryGet();
    return nullptr;
}

void Material::SetTexture(int id, Texture* t) {
    // Setting null keeps the entry, so HasProperty stays true for it.
    FindOrAdd(textures, id).texture = Ref<Texture>(t);
}

// HasProperty also counts what the shader declares, so with a shader that has "_BaseColor" that id
// is chosen even if the material itself sets only "_Color". 0 means neither exists.
int Material::MainColorId() const {
    if (HasProperty(BaseColorId()))
        return BaseColorId();
    if (HasProperty(ColorId()))
        return ColorId();
    return 0;
}

Color Material::MainColor() const {
    int id = MainColorId();
    return id ? GetColor(id) : Color::white;
}

void Material::SetMainColor(const Color& c) {
    int id = MainColorId();
    // Once "_BaseColor" has been added here, MainColorId finds it and MainColor reads the new
    // value back.
    SetColor(id ? id : BaseColorId(), c);
}

int Material::MainTextureId() const {
    if (HasProperty(BaseMapId()))
        return BaseMapId();
    if (HasProperty(MainTexId()))
        return MainTexId();
    return 0;
}

Texture* Material::MainTexture() const {
    int id = MainTextureId();
    return id ? GetTexture(id) : nullptr;
}

void Material::SetMainTexture(Texture* t) {
    int id = MainTextureId();
    SetTexture(id ? id : BaseMapId(), t);
}

void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword))
        keywords.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    // Removes every copy, since an authored list may repeat a keyword even though EnableKeyword
    // does not add one twice.
    keywords.erase(std::remove(keywords.begin(), keywords.end(), keyword), keywords.end());
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

CK_REGISTER_RECORD(MaterialColorProperty, "Engine.MaterialColorProperty") {
    type.Field("name", &MaterialColorProperty::name).Field("value", &MaterialColorProperty::value);
}
CK_REGISTER_RECORD(MaterialFloatProperty, "Engine.MaterialFloatProperty") {
    type.Field("name", &MaterialFloatProperty::name).Field("value", &MaterialFloatProperty::value);
}
CK_REGISTER_RECORD(MaterialVectorProperty, "Engine.MaterialVectorProperty") {
    type.Field("name", &MaterialVectorProperty::name)
        .Field("value", &MaterialVectorProperty::value);
}
CK_REGISTER_RECORD(MaterialTextureProperty, "Engine.MaterialTextureProperty") {
    type.Field("name", &MaterialTextureProperty::name)
        .Field("texture", &MaterialTextureProperty::texture);
}

CK_REGISTER_TYPE(Material, "Engine.Material") {
    type.Base<Asset>()
        .Field("shader", &Material::shader)
        .Field("colors", &Material::colors)
        .Field("floats", &Material::floats)
        .Field("vectors", &Material::vectors)
        .Field("textures", &Material::textures)
        .Field("keywords", &Material::keywords)
        .Field("renderQueue", &Material::renderQueue);
}

}  // namespace ck
