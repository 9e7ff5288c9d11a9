#pragma once
// Materials: a shader name plus named colour, float, vector and texture properties, and
// shader keywords. A property the material does not set itself reads as its shader's
// default; HasProperty is true for both. Properties are found by name or by the id
// Shader::PropertyToID gives, which is the faster way in per-frame code.
//
// A material asset is shared by every renderer that uses it; Renderer::Material() gives a
// renderer its own copy (see renderer.hpp).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/object.hpp"
#include "engine/math/color.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/texture.hpp"

namespace ck {

// One authored property. The id is worked out from the name when first needed.
struct MaterialColorProperty {
    std::string name;
    Color value;
    int Id() const;
    mutable int id = 0;
};
struct MaterialFloatProperty {
    std::string name;
    float value = 0.0f;
    int Id() const;
    mutable int id = 0;
};
struct MaterialVectorProperty {
    std::string name;
    Vector4 value{0.0f};
    int Id() const;
    mutable int id = 0;
};
struct MaterialTextureProperty {
    std::string name;
    Ref<Texture> texture;
    int Id() const;
    mutable int id = 0;
};

class Material final : public Asset {
  public:
    // Authored values (scene and asset files fill these).
    std::string shader = "Lit";
    std::vector<MaterialColorProperty> colors;
    std::vector<MaterialFloatProperty> floats;
    std::vector<MaterialVectorProperty> vectors;
    std::vector<MaterialTextureProperty> textures;
    std::vector<std::string> keywords;
    // -1 takes the shader's queue.
    int renderQueue = -1;

    Material() = default;
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

    // A new material with this one's shader, properties and keywords, named
    // "<name> (Instance)". The caller owns it.
    std::unique_ptr<Material> MakeInstance() const;
    // Takes the shader, properties and keywords of `other`.
    void CopyPropertiesFrom(const Material& other);

    // The built-in shader named by `shader`, or nullptr when there is none of that name.
    const Shader* GetShader() const { return Shader::Find(shader); }
    int RenderQueue() const;

    bool HasProperty(std::string_view name) const {
        return HasProperty(Shader::PropertyToID(name));
    }
    bool HasProperty(int id) const;

    // Reading a property that neither the material nor its shader has gives 0 (a colour of
    // all zeros, a null texture).
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;
    void SetColor(std::string_view name, const Color& c) {
        SetColor(Shader::PropertyToID(name), c);
    }
    void SetColor(int id, const Color& c);

    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetFloat(int id, float v);
    // Integers are stored as floats, as shaders see them.
    int GetInt(std::string_view name) const;
    void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }

    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const;
    void SetVector(std::string_view name, const Vector4& v) {
        SetVector(Shader::PropertyToID(name), v);
    }
    void SetVector(int id, const Vector4& v);

    Texture* GetTexture(std::string_view name) const {
        return GetTexture(Shader::PropertyToID(name));
    }
    Texture* GetTexture(int id) const;
    void SetTexture(std::string_view name, Texture* t) {
        SetTexture(Shader::PropertyToID(name), t);
    }
    void SetTexture(int id, Texture* t);

    // The main colour: "_BaseColor" when the material has it, else "_Color". Setting it on a
    // material with neither adds "_BaseColor"; reading it then gives white.
    Color MainColor() const;
    void SetMainColor(const Color& c);
    // The main texture: "_BaseMap", else "_MainTex".
    Texture* MainTexture() const;
    void SetMainTexture(Texture* t);

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

  private:
    int MainColorId() const;
    int MainTextureId() const;
};

}  // namespace ck
