/*
 * Keeps the state behind an inspector of a running scene: the rows of the entity tree, the
 * selected entity with its component values, and a bounded list of event deliveries. Refresh
 * brings the rows and the selection up to date with the scene, while keys, picks and collapsing
 * change the selection or the set of collapsed paths and then adjust the scroll position. The
 * selection is held both as a reference and as a path; the path finds the entity again after the
 * scene has been built anew. Rows are thrown away and rebuilt often, so references into them must
 * not outlive a Rebuild. Recording goes through one hook for the whole engine, so one model at a
 * time receives deliveries.
 */
#include "app/inspector.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/rect_transform_utility.hpp"
#include "engine/ui/ui_world.hpp"

namespace ck::app {
namespace {

// The one model taking down deliveries (the trace hook is the engine's only one).
InspectorModel* gRecorder = nullptr;

// A reference is written as a marked string, so the formatter shows it unquoted.
constexpr char kRefMark = '\x01';

// Writes references for reading, not for loading: an object named "Score" of type Counter becomes
// "Score (Counter)", and one without a name shows its type alone. A null reference becomes JSON
// null, which Format prints as "none".
class InspectorWriteContext final : public WriteContext {
  public:
    Json WriteRef(const Object* object) override {
        if (!object)
            return Json(nullptr);
        std::string name(object->Name());
        const TypeInfo* type = object->Type();
        std::string typeName = type ? type->ShortName() : object->TypeName();
        return Json(std::string(1, kRefMark) +
                    (name.empty() ? typeName : fmt::format("{} ({})", name, typeName)));
    }
};

std::string FormatNumber(double v) {
    // Whole numbers print without a decimal point or exponent. The bound of 1e15 keeps the value
    // well inside the range of a 64-bit integer, and the finite check keeps infinity and NaN away
    // from the cast.
    if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15)
        return fmt::format("{}", static_cast<std::int64_t>(v));
    // Fields are floats: their own precision, not the double's.
    return fmt::format("{:g}", static_cast<float>(v));
}

// Appends the value to out, calling itself for nested arrays and objects. The limits on depth and
// items keep a large field from flooding the panel.
void Format(const Json& j, std::string& out, int depth) {
    constexpr std::size_t kMostItems = 8;
    switch (j.type()) {
        case Json::value_t::null:
            out += "none";
            return;
        case Json::value_t::boolean:
            out += j.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::number_integer:
            out += std::to_string(j.get<std::int64_t>());
            return;
        case Json::value_t::number_unsigned:
            out += std::to_string(j.get<std::uint64_t>());
            return;
        case Json::value_t::number_float:
            out += FormatNumber(j.get<double>());
            return;
        case Json::value_t::string: {
            const auto& s = j.get_ref<const std::string&>();
            // Text written by InspectorWriteContext loses its mark and stays unquoted, so a
            // reference can be told from an ordinary string field.
            if (!s.empty() && s[0] == kRefMark)
                out += s.substr(1);
            else
                out += "\"" + s + "\"";
            return;
        }
        case Json::value_t::array: {
            // The outermost value has depth 0, so four levels are written out and a container on
            // the fifth is shortened to dots.
            if (depth > 3) {
                out += "[...]";
                return;
            }
            out += "[";
            std::size_t i = 0;
            for (const Json& item : j) {
                // After eight items only the total follows: ten numbers end in ", ... 10 in all]".
                if (i == kMostItems) {
                    out += fmt::format(", ... {} in all", j.size());
                    break;
                }
                if (i++)
                    out += ", ";
                Format(item, out, depth + 1);
            }
            out += "]";
            return;
        }
        case Json::value_t::object: {
            if (depth > 3) {
                out += "{...}";
                return;
            }
            out += "{";
            std::size_t i = 0;
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (i == kMostItems) {
                    out += fmt::format(", ... {} in all", j.size());
                    break;
                }
                if (i++)
                    out += ", ";
                out += it.key() + ": ";
                Format(it.value(), out, depth + 1);
            }
            out += "}";
            return;
        }
        default:
            out += j.dump();
            return;
    }
}

std::string Vec(const Vector3& v) {
    return fmt::format("({}, {}, {})", FormatNumber(v.x), FormatNumber(v.y), FormatNumber(v.z));
}

// "-> Score Counter.Increment(event)" for each wired listener of an event field.
std::string Listeners(const EventBase& event) {
    // One line for each listener. A target that no longer exists still gets its line, so the
    // broken wiring stays visible, and a listener with neither the event nor a writable constant
    // as its argument shows empty brackets.
    const std::vector<WiredListenerView> wired = event.WiredListeners();
    if (wired.empty())
        return "no listeners";
    std::string out;
    InspectorWriteContext ctx;
    for (const WiredListenerView& w : wired) {
        if (!out.empty())
            out += "\n";  // one line each on the panel
        const std::string target = w.target ? EventTrace::Label(*w.target) : "(gone)";
        std::string argument;
        if (w.argument == ListenerArgument::Event) {
            argument = "event";
        } else if (w.argument == ListenerArgument::Constant && w.constant && w.operation &&
                   w.operation->writeConstant) {
            // A constant that cannot be written costs only its own text; the target and the
            // operation are still shown.
            try {
                argument = FormatInspectorValue(w.operation->writeConstant(*w.constant, ctx));
            } catch (const std::exception&) {
                argument = "?";
            }
        }
        out += fmt::format("-> {}.{}({})", target, w.operationName, argument);
    }
    return out;
}

// A path segment: the name, and its place among earlier siblings of the same name.
std::string Segment(const Entity& entity, const std::vector<Entity*>& siblings) {
    // Three siblings named "Coin" become "Coin", "Coin[1]" and "Coin[2]". The list must be the
    // full sibling list in its own order, because Rebuild, Refresh and FindByPath rely on getting
    // the same segment for the same entity.
    int before = 0;
    for (const Entity* s : siblings) {
        if (s == &entity)
            break;
        if (s->GetName() == entity.GetName())
            ++before;
    }
    return before == 0 ? entity.GetName() : fmt::format("{}[{}]", entity.GetName(), before);
}

std::vector<Entity*> ChildrenOf(const Entity& entity) {
    std::vector<Entity*> children;
    for (Transform* t : entity.GetTransform().Children())
        children.push_back(&t->GetEntity());
    return children;
}

// Where a ray first meets a box, or nothing (slab test; a ray starting inside meets it at 0).
std::optional<float> RayBox(const Ray& ray, const Bounds& box) {
    // near and far bound the part of the ray that lies inside all slabs seen so far. Starting near
    // at 0 leaves out what is behind the origin. The result is a multiple of the direction's
    // length, so it equals the distance when the direction has unit length.
    float near = 0.0f;
    float far = std::numeric_limits<float>::infinity();
    const Vector3 lo = box.Min();
    const Vector3 hi = box.Max();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis];
        const float d = ray.direction[axis];
        // Along this axis the ray hardly moves, so dividing by d is useless: it either lies
        // between the two planes all the way or misses the box.
        if (std::abs(d) < 1e-8f) {
            if (o < lo[axis] || o > hi[axis])
                return std::nullopt;
            continue;
        }
        float t0 = (lo[axis] - o) / d;
        float t1 = (hi[axis] - o) / d;
        // A ray that runs towards the negative side meets the high plane first, so the two are put
        // in order before they narrow the span.
        if (t0 > t1)
            std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        // From z -10 in direction +1, a box from -1 to 1 gives the span 9 to 11 and a hit at 9.
        // From z 10 in the same direction the planes lie at -11 and -9, so far drops below near
        // and the box is missed.
        if (near > far)
            return std::nullopt;
    }
    return near;
}

// The camera that draws at a screen point: the last drawn (highest depth) whose viewport
// holds it.
const Camera* CameraAt(Vector2 point) {
    const Camera* best = nullptr;
    for (const Camera* c : Camera::AllCameras()) {
        if (!c->IsActiveAndEnabled() || c->IsDestroyPending() || !c->PixelRect().Contains(point))
            continue;
        // With equal depth the camera later in the list wins.
        if (!best || c->depth >= best->depth)
            best = c;
    }
    return best;
}

}  // namespace

std::string FormatInspectorValue(const Json& value) {
    std::string out;
    Format(value, out, 0);
    return out;
}

// Room for at least one delivery, so Record does not drop the one it has just added.
InspectorModel::InspectorModel(Engine& engine, std::size_t deliveryCapacity)
    : engine_(engine), capacity_(std::max<std::size_t>(deliveryCapacity, 1)) {}

// The hook reaches the model through gRecorder, so recording must end before the model is gone.
InspectorModel::~InspectorModel() {
    StopRecording();
}

// Brings rows, selection and scroll position in line with the scene. The selection is settled
// first, then the rows are rebuilt, and only then can its path and the scroll position be worked
// out from them.
void InspectorModel::Refresh() {
    // Between an unload and the next load there is nothing to show, and the selection's
    // path must outlive the gap.
    if (!engine_.HasActiveScene())
        return;
    const std::uint64_t scene = engine_.ActiveScene().InstanceId();
    // A changed instance id means that another scene object is active, even if it was loaded from
    // the same file.
    const bool rebuilt = scene != sceneId_;
    if (rebuilt) {
        sceneId_ = scene;
        // A scene built anew: the same entity is the one at the same path, if any.
        selected_ = Ref<Entity>(selectedPath_.empty() ? nullptr : FindByPath(selectedPath_));
        if (!selected_)
            selectedPath_.clear();
    } else if (!selected_.Alive()) {
        // Within the same scene a destroyed selection is dropped and not looked up by path, since
        // a sibling of the same name could have moved up to that path.
        selected_ = nullptr;
        selectedPath_.clear();
    }
    Rebuild();
    // The selection may have moved or been renamed since.
    if (const int row = SelectedRow(); row >= 0) {
        selectedPath_ = rows_[row].path;
    } else if (Entity* e = selected_.TryGet()) {
        // Hidden under a collapsed entry: its path from the hierarchy itself.
        std::string path;
        // Climbs from the entity to its root and puts each segment in front, giving a path such as
        // "World/Enemies/Orc[1]". Entities at the top have no parent, so their siblings are the
        // scene's root entities.
        for (const Transform* t = &e->GetTransform(); t; t = t->Parent()) {
            const Entity& at = t->GetEntity();
            const std::vector<Entity*> siblings = t->Parent()
                                                      ? ChildrenOf(t->Parent()->GetEntity())
                                                      : engine_.ActiveScene().RootEntities();
            path = Segment(at, siblings) + (path.empty() ? "" : "/" + path);
        }
        selectedPath_ = path;
    }
    // Only a new scene moves the list to the selection. Otherwise the scroll position is merely
    // kept within the rows, so a user who has scrolled away is not pulled back at each refresh.
    if (rebuilt)
        KeepInView();
    else
        Scroll(0);
}

// Lists the visible entities depth first, each parent directly before its children; the right
// arrow key relies on that order. Collapsed entries are remembered by path, so they stay closed
// when the scene is built again with the same names.
void InspectorModel::Rebuild() {
    rows_.clear();
    if (!engine_.HasActiveScene())
        return;
    struct Walker {
        InspectorModel& model;
        void Walk(const std::vector<Entity*>& level, const std::string& prefix, int depth,
                  bool hidden) {
            for (Entity* e : level) {
                const std::vector<Entity*> children = ChildrenOf(*e);
                const std::string path =
                    prefix.empty() ? Segment(*e, level) : prefix + "/" + Segment(*e, level);
                // An entity without children does not count as collapsed, even if its path is
                // still in the set from a time when it had some.
                const bool collapsed = !children.empty() && model.IsCollapsed(path);
                if (!hidden) {
                    InspectorRow row;
                    row.entity = Ref<Entity>(e);
                    row.name = e->GetName();
                    row.path = path;
                    row.depth = depth;
                    row.active = e->ActiveInHierarchy();
                    row.hasChildren = !children.empty();
                    row.collapsed = collapsed;
                    model.rows_.push_back(std::move(row));
                }
                if (!collapsed && !hidden)
                    Walk(children, path, depth + 1, false);
            }
        }
    };
    Walker{*this}.Walk(engine_.ActiveScene().RootEntities(), "", 0, false);
}

// Gives -1 when nothing is selected, when the entity is gone, and also when its row is hidden
// under a collapsed entry. The last case still has a valid selection, so -1 alone must not be
// taken as "none".
int InspectorModel::SelectedRow() const {
    const Entity* e = selected_.TryGet();
    if (!e)
        return -1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].entity.TryGet() == e)
            return static_cast<int>(i);
    }
    return -1;
}

// Null clears the selection and leaves the rows and the scroll position alone.
void InspectorModel::Select(Entity* entity) {
    selected_ = Ref<Entity>(entity);
    selectedPath_.clear();
    if (!entity)
        return;
    // Open the entries above it so its row shows.
    std::vector<const Transform*> chain;
    for (const Transform* t = entity->GetTransform().Parent(); t; t = t->Parent())
        chain.push_back(t);
    Rebuild();
    // Runs from the root down, since the row of an entry exists only once everything above it is
    // open. For an entity under "A/B" with both collapsed, opening A makes the row of B appear,
    // and only then can B be opened.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const InspectorRow& row : rows_) {
            if (row.entity.TryGet() == &(*it)->GetEntity()) {
                // Leaves the loop at once, and the rebuild waits until after it, because Rebuild
                // empties the rows being walked here.
                collapsed_.erase(row.path);
                break;
            }
        }
        Rebuild();
    }
    if (const int row = SelectedRow(); row >= 0)
        selectedPath_ = rows_[row].path;
    KeepInView();
}

// The path has to go too, or Refresh would select the entity again after the next scene load.
void InspectorModel::ClearSelection() {
    selected_ = nullptr;
    selectedPath_.clear();
}

// Follows a path segment by segment from the root entities: for "World/Coin[1]" it finds World,
// then looks for the second Coin among its children. Returns null for an empty path, without a
// scene, or as soon as one segment has no match.
Entity* InspectorModel::FindByPath(const std::string& path) const {
    if (!engine_.HasActiveScene() || path.empty())
        return nullptr;
    std::vector<Entity*> level = engine_.ActiveScene().RootEntities();
    Entity* found = nullptr;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string segment =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        found = nullptr;
        for (Entity* e : level) {
            // An entity about to be destroyed is not returned but still counts as a sibling, so
            // while it exists the next one of the same name remains "Coin[1]", just as in the
            // rows.
            if (!e->IsDestroyPending() && Segment(*e, level) == segment) {
                found = e;
                break;
            }
        }
        if (!found)
            return nullptr;
        if (slash == std::string::npos)
            break;
        level = ChildrenOf(*found);
        start = slash + 1;
    }
    return found;
}

// Two lines of text: the state, then the local transform. The "Untagged" tag and layer 0 are left
// out, and "active (parent off)" marks an entity that is switched on itself but inactive because
// of something above it. Empty without a living selection.
std::string InspectorModel::SelectedSummary() const {
    const Entity* e = selected_.TryGet();
    if (!e)
        return {};
    const Transform& t = e->GetTransform();
    std::string line =
        e->ActiveSelf() ? (e->ActiveInHierarchy() ? "active" : "active (parent off)") : "inactive";
    if (!e->Tag().empty() && e->Tag() != "Untagged")
        line += ", tag " + e->Tag();
    if (e->Layer() != 0)
        line += ", layer " + Layers::LayerToName(e->Layer());
    line += "\nposition " + Vec(t.LocalPosition()) + "  rotation " + Vec(t.LocalEulerAngles()) +
            "  scale " + Vec(t.LocalScale());
    return line;
}

std::vector<InspectorComponent> InspectorModel::SelectedComponents() const {
    std::vector<InspectorComponent> out;
    const Entity* e = selected_.TryGet();
    if (!e)
        return out;
    InspectorWriteContext ctx;
    for (const auto& c : e->Components()) {
        InspectorComponent shown;
        const TypeInfo* type = c->Type();
        // The trace's label less the entity's name: "Counter", "Counter[1]".
        const std::string label = EventTrace::Label(*c);
        // Skips the entity's name and one separator: for "Score" that is six characters. The min
        // keeps substr from throwing when the label is shorter than that.
        shown.type = label.substr(std::min(label.size(), e->GetName().size() + 1));
        shown.enabled = c->Enabled();
        // A component without type information is still listed, only without fields.
        if (type) {
            type->ForEachField(type->FromObject(c.get()), [&](const FieldInfo& f, void* self) {
                InspectorField field;
                field.name = f.name;
                // Each field has its own guard, so one that fails shows its error as its value and
                // the remaining fields are still read.
                try {
                    if (f.kind == FieldKind::Event)
                        field.value = Listeners(*static_cast<const EventBase*>(f.address(self)));
                    else
                        field.value = FormatInspectorValue(f.write(self, ctx));
                } catch (const std::exception& ex) {
                    // A value JSON cannot hold must not stop the game.
                    field.value = fmt::format("? ({})", ex.what());
                }
                shown.fields.push_back(std::move(field));
            });
        }
        out.push_back(std::move(shown));
    }
    return out;
}

void InspectorModel::SetCollapsed(const std::string& path, bool collapsed) {
    if (collapsed)
        collapsed_.insert(path);
    else
        collapsed_.erase(path);
    // The path may be a reference into a row, as it is when OnKey calls, and Rebuild destroys the
    // rows. It must not be read from here on.
    Rebuild();
    KeepInView();
}

// Selects a row by its index. Out-of-range values are expected: the up key on row 0 passes -1,
// which is clamped to 0, and page steps may run past the end.
void InspectorModel::MoveTo(int row) {
    if (rows_.empty())
        return;
    row = std::clamp(row, 0, static_cast<int>(rows_.size()) - 1);
    selected_ = rows_[row].entity;
    selectedPath_ = rows_[row].path;
    KeepInView();
}

// Returns true for each key it knows, even if nothing changed, and false for the others so that
// the caller can tell them apart. With no selected row the up, down and page keys go to the first
// row, while the remaining keys do nothing.
bool InspectorModel::OnKey(KeyCode key) {
    const int row = SelectedRow();
    switch (key) {
        case KeyCode::UpArrow:
            MoveTo(row < 0 ? 0 : row - 1);
            return true;
        case KeyCode::DownArrow:
            MoveTo(row < 0 ? 0 : row + 1);
            return true;
        case KeyCode::PageUp:
            // A page step is one row less than the page, so one row stays in sight for
            // orientation: 10 visible rows move by 9. The lower bound of 1 keeps the key working
            // on a page of a single row.
            MoveTo(row < 0 ? 0 : row - std::max(1, pageRows_ - 1));
            return true;
        case KeyCode::PageDown:
            MoveTo(row < 0 ? 0 : row + std::max(1, pageRows_ - 1));
            return true;
        case KeyCode::LeftArrow: {
            if (row < 0)
                return true;
            const InspectorRow& r = rows_[row];
            // An open entry closes first; pressed again, or on an entry without children, the key
            // goes to the parent. Both calls rebuild the rows, so r must not be used after them.
            if (r.hasChildren && !r.collapsed) {
                SetCollapsed(r.path, true);
            } else if (Entity* e = r.entity.TryGet(); e && e->GetTransform().Parent()) {
                Select(&e->GetTransform().Parent()->GetEntity());
            }
            return true;
        }
        case KeyCode::RightArrow: {
            if (row < 0)
                return true;
            const InspectorRow& r = rows_[row];
            // A closed entry opens and the selection stays. On an open one the key moves to the
            // first child, which is the very next row.
            if (r.hasChildren && r.collapsed)
                SetCollapsed(r.path, false);
            else if (r.hasChildren)
                MoveTo(row + 1);
            return true;
        }
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
            if (row >= 0 && rows_[row].hasChildren)
                SetCollapsed(rows_[row].path, !rows_[row].collapsed);
            return true;
        default:
            return false;
    }
}

void InspectorModel::SetPageRows(int rows) {
    rows = std::max(1, rows);
    // An unchanged height returns early; otherwise repeated calls would keep pulling the list back
    // to the selection.
    if (rows == pageRows_)
        return;
    pageRows_ = rows;
    KeepInView();
}

// Moves the list by a number of rows and clamps the result: 30 rows on a page of 10 allow
// positions 0 to 20. A call with 0 only applies the limits, which is needed after the number of
// rows has changed.
void InspectorModel::Scroll(int rows) {
    const int most = std::max(0, static_cast<int>(rows_.size()) - pageRows_);
    scroll_ = std::clamp(scroll_ + rows, 0, most);
}

// Scrolls as little as possible. Row 25 on a page of 10 at position 0 moves the list to 16, so the
// rows 16 to 25 show. Without a selected row only the limits are applied.
void InspectorModel::KeepInView() {
    const int row = SelectedRow();
    if (row >= 0) {
        if (row < scroll_)
            scroll_ = row;
        else if (row >= scroll_ + pageRows_)
            scroll_ = row - pageRows_ + 1;
    }
    Scroll(0);
}

// Finds the entity under a screen point. A UI hit ends the search; otherwise colliders and plain
// renderers compete by distance along one ray from the camera at that point. Null means that
// nothing was met.
Entity* InspectorModel::Pick(Vector2 point) const {
    if (!engine_.HasActiveScene())
        return nullptr;
    // The UI first, as the pointer meets it: every drawn element counts, labels too.
    if (UiWorld* ui = engine_.FindModule<UiWorld>()) {
        const std::vector<Graphic*> graphics = ui->GraphicsInDrawOrder();
        // Runs backwards through the draw order, because what is drawn last lies on top.
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
            Graphic* g = *it;
            // Nearly transparent graphics are skipped, so an invisible full-screen element does
            // not hide what lies behind it.
            if (!g->IsActiveAndEnabled() || !(g->DrawnColor().a > 0.01f))
                continue;
            RectTransform* rt = g->GetRectTransform();
            Canvas* canvas = g->GetCanvas();
            if (!rt || !canvas)
                continue;
            const Camera* camera = canvas->RootCanvas()->EventCamera();
            if (RectTransformUtility::RectangleContainsScreenPoint(*rt, point, camera))
                return &g->GetEntity();
        }
    }
    const Camera* camera = CameraAt(point);
    if (!camera)
        return nullptr;
    const Ray ray = camera->ScreenPointToRay(point);
    Entity* best = nullptr;
    // Stays infinite if the raycast below meets nothing, so any renderer the ray crosses can then
    // become the nearest.
    float nearest = std::numeric_limits<float>::infinity();
    RaycastHit hit;
    // Triggers are asked for as well, so that entities with only a trigger collider can be picked.
    if (Physics::Raycast(ray, hit, Physics::kInfinity, kAllLayers,
                         QueryTriggerInteraction::Collide)) {
        best = hit.entity.TryGet();
        nearest = hit.distance;
    }
    // What is drawn without a collider: by its bounds.
    if (RenderWorld* world = engine_.FindModule<RenderWorld>()) {
        for (Renderer* r : world->renderers.Items()) {
            if (!r->IsActiveAndEnabled() || r->IsDestroyPending())
                continue;
            // An entity with a collider was already judged by that shape. Testing its bounds too
            // would let the ray hit the empty corners of the box.
            if (r->GetEntity().GetComponent<Collider>())
                continue;
            if (const std::optional<float> t = RayBox(ray, r->WorldBounds()); t && *t < nearest) {
                nearest = *t;
                best = &r->GetEntity();
            }
        }
    }
    return best;
}

// A point that meets nothing keeps the current selection and returns false.
bool InspectorModel::SelectAt(Vector2 point) {
    Entity* e = Pick(point);
    if (!e)
        return false;
    Select(e);
    return true;
}

void InspectorModel::StartRecording() {
    if (recording_)
        return;
    // The earlier recorder must stop before the new hook is set, because its StopRecording
    // replaces the hook.
    if (gRecorder)
        gRecorder->StopRecording();
    gRecorder = this;
    recording_ = true;
    // The hook captures no model and looks at gRecorder for each delivery, so it does nothing when
    // no model is recording.
    EventBase::SetTraceHook([](const WiredDelivery& delivery) {
        if (!gRecorder)
            return;
        TracedDelivery traced = EventTrace::Trace(delivery);
        // `--trace-events` keeps logging while the inspector listens.
        if (EventTrace::Enabled())
            Log::Info(EventTrace::Describe(traced));
        // The delivery is moved away here, so the log line has to be made before.
        gRecorder->Record(std::move(traced));
    });
}

void InspectorModel::StopRecording() {
    // A model that is not recording must return here, or it would take the hook away from the one
    // that is.
    if (!recording_)
        return;
    recording_ = false;
    if (gRecorder == this)
        gRecorder = nullptr;
    // Recording had taken the place of the event log's hook. If event tracing is on, it is enabled
    // again to get its place back; otherwise the hook is cleared.
    if (EventTrace::Enabled())
        EventTrace::Enable();
    else
        EventBase::SetTraceHook({});
}

// Keeps the newest deliveries and drops the oldest from the front, so memory stays bounded however
// long the recording runs.
void InspectorModel::Record(TracedDelivery delivery) {
    deliveries_.push_back(std::move(delivery));
    while (deliveries_.size() > capacity_)
        deliveries_.pop_front();
}

}  // namespace ck::app
