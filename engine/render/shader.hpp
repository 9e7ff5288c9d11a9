#pragma once
// Shaders as the scene side knows them: a name, the properties a material of that shader has
// (with their defaults) and a render queue. The GPU renderer pairs each built-in name with its
// program. Property names map to small integer ids, shared by all shaders, so hot code can
// look properties up without hashing strings every frame.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.hpp"
#include "engine/math/types.hpp"

namespace ck {

enum class ShaderPropertyType : int { Color = 0, Float = 1, Vector = 2, Texture = 3 };

struct ShaderProperty {
    std::string name;
    int id = 0;
    ShaderPropertyType type = ShaderPropertyType::Float;
    // The default of a colour or vector property (a float's is x).
    Vector4 value{0.0f};
};

class Shader {
  public:
    // Built-in render queues: lower draws first.
    static constexpr int kQueueBackground = 1000;
    static constexpr int kQueueGeometry = 2000;
    static constexpr int kQueueTransparent = 3000;
    static constexpr int kQueueOverlay = 4000;

    // The id of a property name; the same name always gives the same id (never 0).
    static int PropertyToID(std::string_view name);
    // The name behind an id; empty for an id never handed out.
    static const std::string& IDToName(int id);

    // A built-in shader by name ("Lit", "Unlit", "Sprite", "Particles", "Line", "Skybox",
    // "UI"); nullptr for any other name.
    static const Shader* Find(std::string_view name);

    const std::string& Name() const { return name_; }
    int RenderQueue() const { return renderQueue_; }
    const std::vector<ShaderProperty>& Properties() const { return properties_; }
    const ShaderProperty* FindProperty(int id) const;

    Shader(std::string name, int renderQueue, std::vector<ShaderProperty> properties);

  private:
    std::string name_;
    int renderQueue_;
    std::vector<ShaderProperty> properties_;
};

}  // namespace ck
