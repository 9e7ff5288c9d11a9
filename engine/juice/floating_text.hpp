#pragma once
// Floating text: "+25" that pops up where something happened, rises and fades out. Each
// Show makes a label on `canvas` (an overlay canvas) at the screen point of `anchor` (this
// entity when unset; a UI element shows at its own place, a scene object where the main
// camera sees it), pops it in, lifts it `rise` canvas units over `lifetime` seconds, fades
// it over the last part, and removes it. On real time unless told otherwise.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/color.hpp"

namespace ck {

class Canvas;
class Entity;
class Text;
class Transform;

class FloatingText final : public Component {
  public:
    Ref<Canvas> canvas;
    Ref<Transform> anchor;
    // Canvas units from the anchor's screen point.
    Vector2 offset{0.0f, 40.0f};
    // Put before numbers shown with ShowNumber ("+" gives "+25").
    std::string prefix = "+";
    int fontSize = 56;
    Color color{1.0f, 0.84f, 0.2f, 1.0f};
    Color outlineColor{0.16f, 0.09f, 0.0f, 0.9f};
    float outlineWidth = 3.0f;
    float rise = 140.0f;
    float lifetime = 0.9f;
    // Canvas units a popup may start left or right of the anchor, at random, so several
    // in a row do not sit on each other.
    float spread = 24.0f;
    bool unscaledTime = true;

    void Show(const std::string& text);
    void ShowNumber(int number);
    // Labels on screen now.
    int LiveCount() const { return static_cast<int>(live_.size()); }
    // The live labels, oldest first.
    std::vector<Text*> LiveLabels() const;

    void Update() override;
    void OnDisable() override;

  private:
    struct Popup {
        Ref<Entity> entity;
        Ref<Text> text;
        Vector2 start;
        float age;
    };
    Canvas* TargetCanvas();
    Vector2 AnchorPoint(const Canvas& canvas);

    std::vector<Popup> live_;
    std::uint32_t count_ = 0;
};

}  // namespace ck
