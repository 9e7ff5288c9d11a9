// Writing a scene back in the file format it was loaded from.
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "engine/assets/asset_database.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"
#include "engine/storage/file_io.hpp"

namespace ck {
namespace {

// Gathers the objects that registered fields point at, so that AssignIds can give ids to those
// alone. Empty references are skipped, and the set folds repeated references to one target into
// one entry.
class RefCollector final : public RefVisitor {
  public:
    std::unordered_set<const Object*> targets;
    void Visit(RefBase& ref) override {
        if (Object* o = ref.GetObject())
            targets.insert(o);
    }
};

// Decides how a reference is spelled in the file. `ids` starts empty and has to be filled by
// AssignIds before the first field is written; until then a reference to an object of the scene
// would find no id and fall through to the later cases. `problems` may be null, in which case lost
// references are dropped without a report.
class SaveContext final : public WriteContext {
  public:
    SaveContext(const AssetDatabase& db, Problems* problems) : db_(db), problems_(problems) {}

    std::unordered_map<const Object*, std::string> ids;

    // Tries the spellings in order: an id within this scene, a named data asset, then a place
    // inside a template. The first match wins, and a target that fits none is reported and becomes
    // null.
    Json WriteRef(const Object* object) override {
        if (!object)
            return nullptr;
        if (auto it = ids.find(object); it != ids.end())
            return Json{{"ref", it->second}};
        if (const std::string* name = db_.DataAssetName(*object)) {
            // A data asset named "(primitive) Cube" is written as {"primitive": "Cube"}; other
            // names go out whole under "asset".
            constexpr std::string_view kPrimitive = "(primitive) ";
            if (name->rfind(kPrimitive, 0) == 0)
                return Json{{"primitive", name->substr(kPrimitive.size())}};
            return Json{{"asset", *name}};
        }
        const Entity* entity = dynamic_cast<const Entity*>(object);
        const auto* component = dynamic_cast<const Component*>(object);
        // A component is located through its entity; its own type name is added to the result
        // further down.
        if (component)
            entity = &component->GetEntity();
        if (entity && Engine::HasCurrent() &&
            entity->GetScene() == &Engine::Current().TemplateScene()) {
            // Climbs to the topmost parent, putting each name in front of the path and leaving out
            // the root's own. For Barrel under Turret under the template root Tank, the path grows
            // from "Barrel" to "Turret/Barrel". A reference to the root itself leaves it empty,
            // and "path" is then omitted.
            const Transform* root = &entity->GetTransform();
            std::string path;
            while (root->Parent()) {
                path = path.empty() ? root->GetEntity().GetName()
                                    : root->GetEntity().GetName() + "/" + path;
                root = root->Parent();
            }
            // The database knows templates by their root entity, so the lookup has to wait until
            // the climb is done. A root without a template name falls through to the report below.
            if (const std::string* name = db_.TemplateName(root->GetEntity())) {
                Json out{{"template", *name}};
                if (!path.empty())
                    out["path"] = path;
                if (component)
                    out["component"] = component->TypeName();
                return out;
            }
        }
        if (problems_) {
            problems_->push_back(Problem{
                "", 0,
                fmt::format("a reference to {} ({}) leads out of the scene and is saved as none",
                            std::string(object->Name()), object->TypeName())});
        }
        return nullptr;
    }

  private:
    const AssetDatabase& db_;
    Problems* problems_;
};

std::string IdBase(const std::string& name) {
    std::string out = name.empty() ? std::string("entity") : name;
    for (char& c : out) {
        // Applies to the id alone; the entity's "name" keeps its slashes.
        if (c == '/')
            c = '_';
    }
    return out;
}

// Gives every referenced entity and component of the scene a readable unique id.
void AssignIds(const std::vector<Entity*>& entities, const RefCollector& refs, SaveContext& ctx) {
    // Entities and components draw from one set of used ids, so neither can take an id given to
    // the other.
    std::unordered_set<std::string> used;
    auto unique = [&](std::string base) {
        std::string id = base;
        // Three referenced entities called Enemy become "Enemy", "Enemy#2" and "Enemy#3". Counting
        // goes on past a suffixed id that is already taken, for example by an entity really named
        // "Enemy#2".
        for (int n = 2; used.count(id); ++n)
            id = fmt::format("{}#{}", base, n);
        used.insert(id);
        return id;
    };
    for (Entity* e : entities) {
        if (refs.targets.count(e))
            ctx.ids[e] = unique(IdBase(e->GetName()));
        for (const auto& c : e->Components()) {
            if (!refs.targets.count(c.get()))
                continue;
            const TypeInfo* type = c->Type();
            std::string shortName = type ? type->ShortName() : std::string("Component");
            // Named after the owner, as in "Enemy:Camera"; a second referenced Camera on the same
            // entity gets "Enemy:Camera#2".
            ctx.ids[c.get()] = unique(IdBase(e->GetName()) + ":" + shortName);
        }
    }
}

void CollectEntities(Entity& e, std::vector<Entity*>& out) {
    // Parent before children, depth first. AssignIds follows this order, so of two entities with
    // the same name the one met earlier keeps the plain id.
    out.push_back(&e);
    for (Transform* child : e.GetTransform().Children())
        CollectEntities(child->GetEntity(), out);
}

// Floats are stored as doubles in JSON; write each as the shortest text that reads back
// as the same float, so files say 0.1 rather than 0.10000000149011612.
void TidyFloats(Json& j) {
    if (j.is_number_float()) {
        double d = j.get<double>();
        float f = static_cast<float>(d);
        // A double that is not exactly a float is left alone. That covers numbers already tidied
        // and fractions rounded by TidyDegrees, so a second pass changes nothing.
        if (std::isfinite(d) && static_cast<double>(f) == d) {
            std::string text = fmt::format("{}", f);
            j = std::strtod(text.c_str(), nullptr);
        }
    } else if (j.is_array() || j.is_object()) {
        for (auto& item : j)
            TidyFloats(item);
    }
}

// JSON has no NaN or infinity (a writer turns them into null, which no field reads back):
// such a number is saved as 0 and named in `problems`, so that the file still loads.
bool ScrubNonFinite(Json& j) {
    bool found = false;
    if (j.is_number_float()) {
        if (!std::isfinite(j.get<double>())) {
            j = 0.0;
            found = true;
        }
    } else if (j.is_array() || j.is_object()) {
        for (auto& item : j)
            found = ScrubNonFinite(item) || found;
    }
    return found;
}

// Euler angles read back from a quaternion carry float noise (89.99999 for 90); a ten
// thousandth of a degree is far below what a scene can show, and rounding to it makes
// save -> load -> save write the same numbers.
double TidyDegrees(float degrees) {
    // 89.99999 becomes 900000 after scaling and rounding, then 90. 359.99999 rounds to 360 and is
    // written as 0. NaN passes through unchanged, for ScrubNonFinite to catch in WriteEntity.
    double d = std::round(static_cast<double>(degrees) * 1e4) / 1e4;
    if (d >= 360.0 || d == 0.0)
        d = 0.0;  // also turns -0 into 0
    return d;
}

// `out` with the notes first, as a person reading the file expects them.
Json WithNotes(const Json* notes, Json out) {
    if (!notes || !notes->is_object() || notes->empty())
        return out;
    Json merged = *notes;
    // Written values go in second, so on a shared key the current value replaces the note.
    for (auto it = out.begin(); it != out.end(); ++it)
        merged[it.key()] = std::move(it.value());
    return merged;
}

// Puts notes read from inside a field's value back at their places in the value written now
// (see DocumentLoader::KeepComments); a place that no longer leads to an object drops them.
void PlaceNotes(Json& value, const Json& nested) {
    for (const Json& entry : nested) {
        // Each entry is a pair: the path to an object, then the notes that belong there. With the
        // path ["points", 2] the walk enters the member "points", then its third element. A
        // missing key, an index past the end or a step of the wrong kind clears `at` and ends the
        // walk.
        Json* at = &value;
        for (const Json& step : entry[0]) {
            if (step.is_string() && at->is_object()) {
                auto it = at->find(step.get<std::string>());
                at = it == at->end() ? nullptr : &*it;
            } else if (step.is_number_unsigned() && at->is_array() &&
                       step.get<std::size_t>() < at->size()) {
                at = &(*at)[step.get<std::size_t>()];
            } else {
                at = nullptr;
            }
            if (!at)
                break;
        }
        if (at && at->is_object())
            *at = WithNotes(&entry[1], std::move(*at));
    }
}

// Turns entities into JSON from the top down, leaving out what equals a default and merging in the
// notes kept from loading. It borrows the database, the save context and the problem list, which
// must outlive it. One writer serves the whole scene so that the default values of each component
// type are worked out once.
class SceneWriter {
  public:
    SceneWriter(const AssetDatabase& db, SaveContext& ctx, Problems* problems)
        : db_(db), ctx_(ctx), problems_(problems) {}

    // The notes read with `object` under `part` ("" for its own), or nullptr.
    const Json* Notes(const Object& object, const char* part) const {
        const Json* kept = db_.CommentsOf(object);
        if (!kept)
            return nullptr;
        auto it = kept->find(part);
        return it == kept->end() ? nullptr : &*it;
    }

    Json WriteEntity(const Entity& e) {
        Json out = Json::object();
        if (auto it = ctx_.ids.find(&e); it != ctx_.ids.end())
            out["id"] = it->second;
        out["name"] = e.GetName();
        if (e.Tag() != "Untagged")
            out["tag"] = e.Tag();
        // A layer without a name is saved by its number, so that it is not lost.
        if (e.Layer() != 0) {
            const std::string& name = Layers::LayerToName(e.Layer());
            if (name.empty()) {
                out["layer"] = e.Layer();
            } else {
                out["layer"] = name;
            }
        }
        if (!e.ActiveSelf())
            out["active"] = false;
        const Transform& t = e.GetTransform();
        if (t.LocalPosition() != glm::vec3(0.0f))
            out["position"] =
                Json::array({t.LocalPosition().x, t.LocalPosition().y, t.LocalPosition().z});
        const glm::quat q = t.LocalRotation();
        // An exact test against the identity. A NaN component also fails it, so a broken rotation
        // goes on to the scrubbing below instead of being skipped.
        if (!(q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f)) {
            glm::vec3 euler = EulerAngles(q);
            out["rotation"] =
                Json::array({TidyDegrees(euler.x), TidyDegrees(euler.y), TidyDegrees(euler.z)});
        }
        if (t.LocalScale() != glm::vec3(1.0f))
            out["scale"] = Json::array({t.LocalScale().x, t.LocalScale().y, t.LocalScale().z});
        // A NaN or infinite part differs from the default in the tests above, so its array is
        // present here. Scrubbing replaces just the bad numbers: [1, NaN, 3] is saved as [1, 0, 3]
        // and reported once for the key.
        for (const char* key : {"position", "rotation", "scale"}) {
            if (auto it = out.find(key); it != out.end() && ScrubNonFinite(*it))
                NotFinite(fmt::format("{}: {}", e.GetName(), key));
        }
        Json components = Json::array();
        for (const auto& c : e.Components()) {
            // The entity's own transform is already covered by position, rotation, scale and the
            // nesting of children. Components waiting to be destroyed are not saved.
            if (c.get() == &t || c->IsDestroyPending())
                continue;
            const TypeInfo* type = c->Type();
            // Without type information there is no list of fields to write, so the component is
            // named in the problems and left out while the rest of the entity is saved.
            if (!type) {
                if (problems_) {
                    problems_->push_back(
                        Problem{"", 0,
                                fmt::format("{}: component {} is not registered and is not saved",
                                            e.GetName(), c->TypeName())});
                }
                continue;
            }
            components.push_back(WriteComponent(e, *c, *type));
        }
        if (!components.empty())
            out["components"] = std::move(components);
        Json children = Json::array();
        for (Transform* child : t.Children()) {
            if (!child->GetEntity().IsDestroyPending())
                children.push_back(WriteEntity(child->GetEntity()));
        }
        if (!children.empty())
            out["children"] = std::move(children);
        return WithNotes(Notes(e, ""), std::move(out));
    }

  private:
    void NotFinite(const std::string& where) {
        if (problems_) {
            problems_->push_back(Problem{
                "", 0,
                fmt::format("{} holds a number that is not finite and is saved as 0", where)});
        }
    }

    Json WriteComponent(const Entity& e, const Component& c, const TypeInfo& type) {
        Json out = Json::object();
        out["type"] = type.Name();
        if (auto it = ctx_.ids.find(&c); it != ctx_.ids.end())
            out["id"] = it->second;
        if (!c.Enabled())
            out["enabled"] = false;
        // Fetched before the loop: on first use this creates a fresh object of the type and writes
        // its fields.
        const Json& defaults = Defaults(type);
        const Json* nested = Notes(c, "values");
        Json fields = Json::object();
        type.ForEachField(
            type.FromObject(const_cast<Component*>(&c)), [&](const FieldInfo& f, void* owner) {
                Json value = f.write(owner, ctx_);
                const Json* notes = nullptr;
                if (nested) {
                    auto it = nested->find(f.name);
                    notes = it == nested->end() ? nullptr : &*it;
                }
                // A value that holds notes is written even when it is the default.
                auto d = defaults.find(f.name);
                // Compared before scrubbing, on raw values from both sides, so an infinite default
                // still equals itself and is left out rather than written as 0. A field with no
                // recorded default is written.
                if (d != defaults.end() && *d == value && !notes)
                    return;
                // Notes go in after the comparison, since they would make a value differ from its
                // default.
                if (notes)
                    PlaceNotes(value, *notes);
                if (ScrubNonFinite(value))
                    NotFinite(fmt::format("{}: {}.{}", e.GetName(), type.Name(), f.name));
                fields[f.name] = std::move(value);
            });
        const Json* fieldNotes = Notes(c, "fields");
        // Notes on the "fields" object keep it in the file even when each value equals its
        // default.
        if (!fields.empty() || fieldNotes)
            out["fields"] = WithNotes(fieldNotes, std::move(fields));
        return WithNotes(Notes(c, ""), std::move(out));
    }

    // Field values of a freshly made object of the type, to leave out what equals them.
    const Json& Defaults(const TypeInfo& type) {
        auto it = defaults_.find(&type);
        if (it != defaults_.end())
            return it->second;
        Json values = Json::object();
        // A type that creates no object gets an empty table, and its components are then written
        // with all their fields.
        if (std::unique_ptr<Object> fresh = type.Create()) {
            // A plain context rather than `ctx_`, so a throwaway object's references never reach
            // SaveContext or its problem list.
            WriteContext plain;
            type.ForEachField(type.FromObject(fresh.get()), [&](const FieldInfo& f, void* owner) {
                values[f.name] = f.write(owner, plain);
            });
        }
        // The returned reference stays valid as more types are added, because an unordered_map
        // does not move its elements when it grows.
        return defaults_.emplace(&type, std::move(values)).first->second;
    }

    const AssetDatabase& db_;
    SaveContext& ctx_;
    Problems* problems_;
    std::unordered_map<const TypeInfo*, Json> defaults_;
};

}  // namespace

// Works in passes, because a reference may point at an entity written later: collect the entities,
// find what they refer to, assign ids, and only then write. Writing earlier would leave "id" off
// targets and send references inside the scene to the out-of-scene report.
Json AssetDatabase::WriteScene(const Scene& scene, Problems* problems) const {
    std::vector<Entity*> roots;
    for (Entity* e : scene.RootEntities()) {
        if (!e->IsDestroyPending())
            roots.push_back(e);
    }
    std::vector<Entity*> all;
    for (Entity* e : roots)
        CollectEntities(*e, all);
    RefCollector refs;
    for (Entity* e : all) {
        for (const auto& c : e->Components()) {
            if (const TypeInfo* type = c->Type())
                type->VisitRefs(type->FromObject(c.get()), refs);
        }
    }
    SaveContext ctx(*this, problems);
    AssignIds(all, refs, ctx);
    SceneWriter writer(*this, ctx, problems);
    Json entities = Json::array();
    for (Entity* e : roots)
        entities.push_back(writer.WriteEntity(*e));
    Json out = Json::object();
    out["entities"] = std::move(entities);
    out = WithNotes(CommentsOf(scene), std::move(out));
    // Runs on the finished tree, after WriteComponent has compared values with defaults, so both
    // sides of that comparison are equally untidied.
    TidyFloats(out);
    if (problems) {
        // Problems are added without a file while writing; they get the scene's path here, or its
        // name if it has no path.
        for (Problem& p : *problems) {
            if (p.file.empty())
                p.file = scene.Path().empty() ? scene.GetName() : scene.Path();
        }
    }
    return out;
}

void AssetDatabase::SaveScene(const Scene& scene, const std::filesystem::path& file,
                              Problems* problems) const {
    // The complete text exists before the file is touched, so an exception while building it
    // leaves an earlier save as it was.
    Json out = WriteScene(scene, problems);
    WriteTextFileAtomic(file, out.dump(2) + "\n");
}

}  // namespace ck
