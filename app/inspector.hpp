#pragma once
// What the F2 inspector of `play` shows, without drawing it: the running scene's entity tree
// (collapsible, scrolled to keep the selection in view), the selected entity's components
// with every registered field's current value, and the last wired-event deliveries. An entity
// is selected from the tree (keys, clicks on a row) or from the game view (the UI element or
// the object under a screen point).
//
// The model holds no raw pointer across frames: entities are weak references, so one destroyed
// while selected simply clears the selection. When the scene is built again (a hot reload, a
// restart) the selection and the collapsed entries are found again by their paths.
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/event_trace.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/json.hpp"
#include "engine/input/key_code.hpp"
#include "engine/math/types.hpp"

namespace ck {
class Engine;
}

namespace ck::app {

struct InspectorRow {
    Ref<Entity> entity;
    std::string name;
    std::string path;  // "Root/Child[1]/Leaf": [k] tells same-named siblings apart
    int depth = 0;
    bool active = true;  // active in the hierarchy
    bool hasChildren = false;
    bool collapsed = false;
};

struct InspectorField {
    std::string name;
    std::string value;  // an event's listeners one a line
};

struct InspectorComponent {
    std::string type;  // the registered short name, "Counter[1]" for the second of a type
    bool enabled = true;
    std::vector<InspectorField> fields;
};

class InspectorModel {
  public:
    explicit InspectorModel(Engine& engine, std::size_t deliveryCapacity = 12);
    ~InspectorModel();
    InspectorModel(const InspectorModel&) = delete;
    InspectorModel& operator=(const InspectorModel&) = delete;

    // Reads the running scene again: the tree, and the selection (kept by path when the
    // scene was built anew, cleared when its entity is gone). Once a frame while shown.
    void Refresh();

    // The rows of the tree not hidden under a collapsed entry, in hierarchy order.
    const std::vector<InspectorRow>& Rows() const { return rows_; }
    // The row index of the selection, or -1.
    int SelectedRow() const;

    Entity* Selected() const { return selected_.TryGet(); }
    const std::string& SelectedPath() const { return selectedPath_; }
    void Select(Entity* entity);
    void ClearSelection();
    // The entity at a path as Rows() writes it, or nullptr.
    Entity* FindByPath(const std::string& path) const;

    // The selected entity's own line ("active, tag, layer, position ...") and its components
    // with their fields' values now; empty without a selection.
    std::string SelectedSummary() const;
    std::vector<InspectorComponent> SelectedComponents() const;

    void SetCollapsed(const std::string& path, bool collapsed);
    bool IsCollapsed(const std::string& path) const { return collapsed_.count(path) > 0; }

    // Up and down move through the rows, left collapses (or goes to the parent), right
    // expands (or goes to the first child), Enter toggles; page up and down move by a page.
    // False for any other key.
    bool OnKey(KeyCode key);

    // How many rows fit on screen (the panel says); the scroll keeps the selection within.
    void SetPageRows(int rows);
    int PageRows() const { return pageRows_; }
    int ScrollOffset() const { return scroll_; }
    void Scroll(int rows);

    // The entity under a screen point: the topmost drawn UI element, else the nearest
    // collider or drawn object seen through the camera there. nullptr when nothing is.
    Entity* Pick(Vector2 screenPoint) const;
    // Selects what Pick finds (leaves the selection as it is when nothing is there).
    bool SelectAt(Vector2 screenPoint);

    // Takes down wired deliveries while recording, the newest last, at most the capacity.
    void StartRecording();
    void StopRecording();
    bool Recording() const { return recording_; }
    const std::deque<TracedDelivery>& Deliveries() const { return deliveries_; }
    void Record(TracedDelivery delivery);

  private:
    void Rebuild();
    void KeepInView();
    void MoveTo(int row);

    Engine& engine_;
    std::size_t capacity_;
    std::vector<InspectorRow> rows_;
    std::set<std::string> collapsed_;
    Ref<Entity> selected_;
    std::string selectedPath_;
    std::uint64_t sceneId_ = 0;
    int pageRows_ = 20;
    int scroll_ = 0;
    bool recording_ = false;
    std::deque<TracedDelivery> deliveries_;
};

// A field value as the inspector shows it: numbers short ("0.3", not "0.30000001"), lists
// and records in brackets, references by name.
std::string FormatInspectorValue(const Json& value);

}  // namespace ck::app
