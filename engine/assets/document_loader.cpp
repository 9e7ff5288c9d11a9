/*
 * Turns one parsed JSON document into live objects in two passes. Pass one creates entities,
 * components and template instances, records their ids, and puts field values and overrides aside
 * with their places in the document. Pass two reads those values, when each id of the file is
 * known, so a reference may point forwards as well as back. Errors are collected in the load
 * context while the work goes on, so one load can report many problems; at the end a scene or
 * template with errors has its built roots destroyed. The waiting values are pointers into the
 * document, which has to stay alive and unchanged until the load is over.
 */
#include "engine/assets/document_loader.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/assets/scene_screen.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/suggest.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"

namespace ck {

// --- LoadContext ---

void LoadContext::Error(const std::string& message) {
    // Messages past the limit are still added to errors_, though they are no longer listed. With a
    // limit of n, the first n-1 errors are listed with their lines and the nth is replaced by the
    // closing notice.
    errors_.push_back(message);
    const int count = static_cast<int>(errors_.size());
    if (count > kMaxProblems)
        return;
    if (count == kMaxProblems) {
        problems_.push_back(
            Problem{doc_.File(), 0, "too many problems; the rest of this file is not reported"});
        return;
    }
    // The subject goes in front of the message: "position: ..." for a pose, "Light.color: ..." for
    // a field of a type.
    std::string text;
    if (subject_.empty())
        text = message;
    else if (subjectField_.empty())
        text = fmt::format("{}: {}", subject_, message);
    else
        text = fmt::format("{}.{}: {}", subject_, subjectField_, message);
    problems_.push_back(Problem{doc_.File(), doc_.LineOf(path_), std::move(text)});
}

Object* LoadContext::ResolveRef(const Json& value, const std::type_info& target) {
    return loader_.Resolve(value, target);
}

std::string LoadContext::SceneProblem(const std::string& name) {
    return loader_.SceneProblem(name);
}

// --- DocumentLoader ---

namespace {

constexpr const char* kRefForms =
    "a reference is {\"ref\": id}, {\"template\": name}, {\"asset\": name} or null (a "
    "built-in mesh needs no data asset: {\"primitive\": \"Cube\"})";

// The component of `entity` that is a `type`, in attachment order.
Component* ComponentOfType(const Entity& entity, const TypeInfo& type) {
    // A component of a derived type matches as well, and with several matches the one attached
    // first wins. Components without type information are passed over.
    for (const auto& c : entity.Components()) {
        if (c->Type() && c->Type()->IsA(&type))
            return c.get();
    }
    return nullptr;
}

// Pairs every object of a template hierarchy with its clone: same shape, same order.
void MapClone(const Entity& original, Entity& clone,
              std::unordered_map<const Object*, Object*>& map) {
    // Pairing goes by position alone, so it has to run straight after cloning, before components
    // or children are added to either side. The bounds on both lists stop at the shorter one.
    map[&original] = &clone;
    const auto& oc = original.Components();
    const auto& cc = clone.Components();
    for (std::size_t i = 0; i < oc.size() && i < cc.size(); ++i)
        map[oc[i].get()] = cc[i].get();
    const auto& ok = original.GetTransform().Children();
    const auto& ck = clone.GetTransform().Children();
    for (std::size_t i = 0; i < ok.size() && i < ck.size(); ++i)
        MapClone(ok[i]->GetEntity(), ck[i]->GetEntity(), map);
}

}  // namespace

DocumentLoader::DocumentLoader(AssetDatabase& db, const JsonDocument& doc, Problems& problems)
    : db_(db), doc_(doc), problems_(problems), ctx_(*this, doc, problems) {}

void DocumentLoader::CheckKeys(const Json& object, std::initializer_list<const char*> keys,
                               const char* what) {
    // An unknown key is an error but does not end the check, so two misspelt keys in one object
    // give two problems, each at its own key.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
            PathScope scope(ctx_, key);
            std::string expected;
            for (const char* k : keys)
                expected += (expected.empty() ? "" : ", ") + std::string(k);
            ctx_.Error(fmt::format(
                "unknown {} key \"{}\"{} (expected {})", what, key,
                DidYouMean(key, std::vector<std::string>(keys.begin(), keys.end())), expected));
        }
    }
}

const TypeInfo* DocumentLoader::FindType(const Json& name, const char* what) {
    // Expects the context's path to stand at the type name already, so that the error gets that
    // line. A null result has been reported, and callers need not add a message.
    if (!name.is_string() || name.get<std::string>().empty()) {
        ctx_.Error(fmt::format("a {} needs a \"type\" name", what));
        return nullptr;
    }
    const std::string& n = name.get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Instance().Find(n);
    if (!type) {
        // A short name shared by several types is not found either, so it is told apart here;
        // calling it unknown would send the reader looking for a typo.
        if (TypeRegistry::Instance().IsAmbiguous(n)) {
            ctx_.Error(fmt::format("type name \"{}\" is ambiguous: use the qualified name", n));
        } else {
            ctx_.Error(
                fmt::format("unknown type \"{}\"{}", n,
                            DidYouMean(n, TypeRegistry::Instance().Names(TypeRole::Component))));
        }
    }
    return type;
}

namespace {

// The notes of every object inside `value` (itself included), as [[place, notes], ...]
// where a place is the keys and indices leading to it from `value`.
void NestedNotes(const JsonDocument& doc, const Json& value, std::vector<std::string>& path,
                 Json& place, Json& out) {
    // `path` starts at the document root and is used to look notes up; `place` starts at the
    // field's value and is what gets stored. Both are shared by the whole recursion, so each push
    // needs its matching pop.
    if (value.is_object()) {
        if (const Json* notes = doc.CommentsAt(path))
            out.push_back(Json::array({place, *notes}));
        for (auto it = value.begin(); it != value.end(); ++it) {
            path.push_back(it.key());
            place.push_back(it.key());
            NestedNotes(doc, it.value(), path, place, out);
            place.erase(place.size() - 1);
            path.pop_back();
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            // An index is text in `path` but a number in `place`, so a stored place can tell list
            // item 0 from a key named "0".
            path.push_back(std::to_string(i));
            place.push_back(i);
            NestedNotes(doc, value[i], path, place, out);
            place.erase(place.size() - 1);
            path.pop_back();
        }
    }
}

}  // namespace

void DocumentLoader::KeepComments(const Object& object, const Json* fields) {
    // The notes of the object itself, of a component's "fields" and of the objects inside a
    // field's value (a listener, a reference, a record) go back into the file when the scene
    // is saved.
    if (!doc_.HasComments())
        return;
    // The current path has to be that of the object itself. The result looks like {"": own notes,
    // "fields": notes, "values": {"onClick": [[[0], notes]]}}, where [0] is the first item of the
    // list in that field. Entities get the "" part alone.
    std::vector<std::string> path = ctx_.PathParts();
    Json kept = Json::object();
    if (const Json* own = doc_.CommentsAt(path))
        kept[""] = *own;
    if (dynamic_cast<const Component*>(&object)) {
        path.push_back("fields");
        if (const Json* notes = doc_.CommentsAt(path))
            kept["fields"] = *notes;
        if (fields && fields->is_object()) {
            Json values = Json::object();
            for (auto it = fields->begin(); it != fields->end(); ++it) {
                path.push_back(it.key());
                Json place = Json::array();
                Json found = Json::array();
                NestedNotes(doc_, it.value(), path, place, found);
                if (!found.empty())
                    values[it.key()] = std::move(found);
                path.pop_back();
            }
            if (!values.empty())
                kept["values"] = std::move(values);
        }
    }
    // Stored by instance id, and just for objects that have notes.
    if (!kept.empty())
        db_.comments_[object.InstanceId()] = std::move(kept);
}

void DocumentLoader::RegisterId(const Json& owner, Object* object) {
    auto it = owner.find("id");
    // An id is optional; an object without one simply cannot be named by "ref". A null `object`
    // marks the id as belonging to something that failed to build: Resolve then gives none for it
    // without a second error.
    if (it == owner.end())
        return;
    PathScope scope(ctx_, "id");
    if (!it->is_string() || it->get<std::string>().empty()) {
        ctx_.Error("an id is a non-empty string");
        return;
    }
    const std::string& id = it->get_ref<const std::string&>();
    // An instance with id "door" publishes the inner id "hinge" as "door/hinge". A hand-written id
    // with a slash could take the same name.
    if (id.find('/') != std::string::npos) {
        ctx_.Error(fmt::format(
            "id \"{}\" contains '/', which is kept for objects inside template instances", id));
        return;
    }
    // The first use of an id keeps it. A duplicate is an error and does not redirect references
    // that already mean the first object.
    auto [entry, added] = ids_.try_emplace(id);
    if (!added) {
        // The first use's line costs a walk of the document: only for reported problems.
        const Json* first = entry->second.at;
        ctx_.Error(ctx_.Reports() && first
                       ? fmt::format("duplicate id \"{}\" (first used on line {})", id,
                                     doc_.LineOfValue(*first))
                       : std::string("duplicate id"));
        return;
    }
    // The JSON value is kept next to the object so that a later duplicate can say on which line
    // the id was first used.
    entry->second = IdEntry{object, &*it};
}

void DocumentLoader::RegisterIdsAsFailed(const Json& e) {
    // Walks the entity that could not be built along with its components and children, and records
    // their ids without objects. One bad template name then gives one error, not a dangling
    // reference for each field that points into the subtree.
    if (!e.is_object())
        return;
    RegisterId(e, nullptr);
    if (auto it = e.find("components"); it != e.end() && it->is_array()) {
        PathScope scope(ctx_, "components");
        for (std::size_t i = 0; i < it->size(); ++i) {
            PathScope index(ctx_, std::to_string(i));
            if ((*it)[i].is_object())
                RegisterId((*it)[i], nullptr);
        }
    }
    if (auto it = e.find("children"); it != e.end() && it->is_array()) {
        PathScope scope(ctx_, "children");
        for (std::size_t i = 0; i < it->size(); ++i) {
            PathScope index(ctx_, std::to_string(i));
            RegisterIdsAsFailed((*it)[i]);
        }
    }
}

// --- Pass one: entities, components, instances ---

Entity* DocumentLoader::BuildEntity(const Json& e, Scene& scene, Transform* parent) {
    // A null result means that the problem has been reported and the ids below are marked as
    // failed. Callers carry on with the next entity, so that the rest of the file is checked too.
    if (!e.is_object()) {
        ctx_.Error("an entity is an object");
        return nullptr;
    }
    CheckKeys(e,
              {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
               "components", "children", "template", "overrides"},
              "entity");
    // Filled by BuildInstance: from each object of the template to its clone. It stays empty for a
    // plain entity.
    std::unordered_map<const Object*, Object*> map;
    AssetDatabase::TemplateRecord* record = nullptr;
    Entity* entity = nullptr;
    const bool instance = e.contains("template");
    if (instance) {
        entity = BuildInstance(e, scene, parent, map, record);
    } else {
        // A name that is not a string falls back to "Entity" here; ApplyEntityState reports it
        // further down.
        std::string name = "Entity";
        if (auto it = e.find("name"); it != e.end() && it->is_string())
            name = it->get<std::string>();
        entity = scene.CreateEntity(std::move(name), parent);
        if (auto it = e.find("overrides"); it != e.end()) {
            PathScope scope(ctx_, "overrides");
            ctx_.Error("\"overrides\" belong to template instances");
        }
    }
    if (!entity) {
        RegisterIdsAsFailed(e);
        return nullptr;
    }
    // Children are left out of the list, because DestroyBuilt takes a hierarchy down from its
    // root.
    if (!parent)
        roots_.emplace_back(entity);
    // building_ is set while a template file is read. BuildEntity reaches the root before its
    // children, so the first entity to get here is the root, and the test keeps the children from
    // replacing it.
    if (building_ && !building_->root.IsSet())
        building_->root = RefBase(entity);  // templates may refer to themselves from here on
    RegisterId(e, entity);
    KeepComments(*entity);
    if (record) {
        // "instance/inner" names the clone of the template's object "inner".
        if (auto it = e.find("id"); it != e.end() && it->is_string()) {
            const std::string prefix = it->get<std::string>() + "/";
            // record->ids also holds the ids of instances nested in the template. If it lists
            // "hinge" and "hinge/pin", an instance "door" adds "door/hinge" and "door/hinge/pin",
            // each bound to this instance's own clone.
            for (const auto& [inner, ref] : record->ids) {
                auto m = map.find(ref.GetObject());
                if (m != map.end())
                    ids_[prefix + inner].object = m->second;
            }
        }
    }
    // For an instance this runs on the finished clone, so a key given next to "template" replaces
    // the template's value and an absent key leaves it alone.
    ApplyEntityState(*entity, e);

    if (auto it = e.find("components"); it != e.end()) {
        PathScope scope(ctx_, "components");
        if (!it->is_array()) {
            ctx_.Error("\"components\" is a list");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                PathScope index(ctx_, std::to_string(i));
                BuildComponent((*it)[i], *entity);
            }
        }
    }
    // Has to wait until the whole list is built: a required component may be listed after the one
    // that requires it, and adding it earlier would give the entity two.
    AddRequiredComponents(*entity);
    if (auto it = e.find("children"); it != e.end()) {
        PathScope scope(ctx_, "children");
        if (!it->is_array()) {
            ctx_.Error("\"children\" is a list");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                PathScope index(ctx_, std::to_string(i));
                BuildEntity((*it)[i], scene, &entity->GetTransform());
            }
        }
    }
    return entity;
}

Entity* DocumentLoader::BuildInstance(const Json& e, Scene& scene, Transform* parent,
                                      std::unordered_map<const Object*, Object*>& map,
                                      AssetDatabase::TemplateRecord*& record) {
    // The caller has checked that the key exists, which indexing a const object relies on.
    // `record` comes back null whenever no clone was made.
    const Json& name = e["template"];
    {
        PathScope scope(ctx_, "template");
        if (!name.is_string()) {
            ctx_.Error("\"template\" is the name of a template");
            return nullptr;
        }
        std::string why;
        record = db_.LoadTemplate(name.get<std::string>(), problems_, why);
        if (!record) {
            ctx_.Error(why);
            return nullptr;
        }
        // The template is still being read further up, so this instance lies inside its own
        // template, directly or through others: A holds B, which holds A. Cloning it now would
        // copy a half-built entity.
        if (record->loading) {
            ctx_.Error(db_.TemplateCycle(name.get<std::string>()));
            record = nullptr;
            return nullptr;
        }
    }
    // The record holds a reference, not ownership, so the entity may have been destroyed since the
    // template was loaded.
    auto* original = static_cast<Entity*>(record->root.GetObject());
    if (!original) {
        PathScope scope(ctx_, "template");
        ctx_.Error(fmt::format("template \"{}\" is gone", name.get<std::string>()));
        record = nullptr;
        return nullptr;
    }
    Entity* clone = Engine::Current().CloneInto(*original, scene, parent);
    // Must come before the caller adds this file's own components and children to the clone, since
    // the pairing counts positions.
    MapClone(*original, *clone, map);

    if (auto it = e.find("overrides"); it != e.end()) {
        PathScope scope(ctx_, "overrides");
        if (!it->is_object()) {
            ctx_.Error("\"overrides\" is an object of template ids and their values");
            return clone;
        }
        for (auto o = it->begin(); o != it->end(); ++o) {
            PathScope key(ctx_, o.key());
            Object* target = nullptr;
            // The key is looked up among the template's ids and then taken through `map` to the
            // clone, so that the override changes this instance and leaves the shared template as
            // it is.
            for (const auto& [inner, ref] : record->ids) {
                if (inner == o.key()) {
                    auto m = map.find(ref.GetObject());
                    target = m == map.end() ? nullptr : m->second;
                    break;
                }
            }
            if (!target) {
                ctx_.Error(fmt::format("template \"{}\" has no id \"{}\"", name.get<std::string>(),
                                       o.key()));
                continue;
            }
            // Put off to pass two, because an override's fields may refer to ids that come later
            // in the file. The path is saved with it so that errors still find their line.
            overrides_.push_back(PendingOverride{target, &o.value(), KeepPath()});
        }
    }
    return clone;
}

bool DocumentLoader::ReadPose(const char* key, const Json& value, glm::vec3& out) {
    // Named, since position, rotation and scale often share a line.
    ctx_.SetSubject(key);
    // False tells the caller to skip the setter, so the entity keeps the pose it had, which for an
    // instance is the template's.
    const bool ok = FieldTraits<glm::vec3>::Read(value, out, ctx_);
    ctx_.ClearSubject();
    return ok;
}

void DocumentLoader::ApplyEntityState(Entity& entity, const Json& e) {
    // Used both for an entity's own keys and for overrides, so it touches just what is present. A
    // wrong value is reported and the remaining keys are still applied.
    if (auto it = e.find("name"); it != e.end()) {
        PathScope scope(ctx_, "name");
        if (it->is_string()) {
            entity.SetName(it->get<std::string>());
        } else {
            ctx_.Error("\"name\" is a string");
        }
    }
    if (auto it = e.find("tag"); it != e.end()) {
        PathScope scope(ctx_, "tag");
        if (it->is_string() && !it->get<std::string>().empty()) {
            entity.SetTag(it->get<std::string>());
        } else {
            ctx_.Error("\"tag\" is a non-empty string");
        }
    }
    if (auto it = e.find("layer"); it != e.end()) {
        PathScope scope(ctx_, "layer");
        if (it->is_string()) {
            int layer = Layers::NameToLayer(it->get<std::string>());
            // A negative number means there is no layer of that name.
            if (layer < 0) {
                ctx_.Error(fmt::format("unknown layer \"{}\"", it->get<std::string>()));
            } else {
                entity.SetLayer(layer);
            }
        } else if (it->is_number_integer() && it->get<std::int64_t>() >= 0 &&
                   it->get<std::int64_t>() < Layers::kCount) {
            entity.SetLayer(static_cast<int>(it->get<std::int64_t>()));
        } else {
            ctx_.Error("\"layer\" is a layer name or a number from 0 to 31");
        }
    }
    if (auto it = e.find("position"); it != e.end()) {
        PathScope scope(ctx_, "position");
        glm::vec3 v{0.0f};
        if (ReadPose("position", *it, v))
            entity.GetTransform().SetLocalPosition(v);
    }
    if (auto it = e.find("rotation"); it != e.end()) {
        PathScope scope(ctx_, "rotation");
        glm::vec3 v{0.0f};
        // The length is tested first so that the message can say what the three numbers are. [0,
        // 90, 0] is a quarter turn about y.
        if (!it->is_array() || it->size() != 3) {
            ctx_.Error("\"rotation\" is [x, y, z] in degrees");
        } else if (ReadPose("rotation", *it, v)) {
            entity.GetTransform().SetLocalRotation(Euler(v.x, v.y, v.z));
        }
    }
    if (auto it = e.find("scale"); it != e.end()) {
        PathScope scope(ctx_, "scale");
        glm::vec3 v{1.0f};
        if (ReadPose("scale", *it, v))
            entity.GetTransform().SetLocalScale(v);
    }
    if (auto it = e.find("active"); it != e.end()) {
        PathScope scope(ctx_, "active");
        if (it->is_boolean()) {
            entity.SetActive(it->get<bool>());
        } else {
            ctx_.Error("\"active\" is true or false");
        }
    }
}

void DocumentLoader::BuildComponent(const Json& c, Entity& entity) {
    if (!c.is_object()) {
        ctx_.Error("a component is {\"type\": name, \"fields\": {...}}");
        return;
    }
    CheckKeys(c, {"type", "id", "enabled", "fields"}, "component");
    const TypeInfo* type = nullptr;
    {
        PathScope scope(ctx_, "type");
        // A missing "type" is passed on as null, so FindType reports it the same way as an empty
        // or wrongly typed name.
        type = FindType(c.contains("type") ? c["type"] : Json(), "component");
        // An entity has its transform from the start, so a listed one would be a second.
        if (type && type->CppType() == typeid(Transform)) {
            ctx_.Error("the transform is given by the entity's position, rotation and scale");
            type = nullptr;
        } else if (type && type->Role() != TypeRole::Component) {
            ctx_.Error(fmt::format("{} is not a component type", type->Name()));
            type = nullptr;
        } else if (type && type->IsAbstract()) {
            ctx_.Error(fmt::format("{} is abstract and cannot be added", type->Name()));
            type = nullptr;
        }
    }
    if (!type) {
        // The id stays known without an object, so references to this component do not add errors
        // of their own.
        RegisterId(c, nullptr);
        return;
    }
    std::unique_ptr<Object> made = type->Create();
    // `made` stays the owner until the cast has succeeded; an object that is not a component is
    // freed by it on return. After release() the pointer goes straight into a new owner on its way
    // to the entity.
    auto* component = dynamic_cast<Component*>(made.get());
    if (!component) {
        ctx_.Error(fmt::format("{} did not make a component", type->Name()));
        RegisterId(c, nullptr);
        return;
    }
    made.release();
    CloneAccess::Attach(entity, std::unique_ptr<Component>(component));
    RegisterId(c, component);
    KeepComments(*component, c.contains("fields") ? &c["fields"] : nullptr);
    if (auto it = c.find("enabled"); it != c.end()) {
        PathScope scope(ctx_, "enabled");
        if (it->is_boolean()) {
            component->SetEnabled(it->get<bool>());
        } else {
            ctx_.Error("\"enabled\" is true or false");
        }
    }
    if (auto it = c.find("fields"); it != c.end()) {
        PathScope scope(ctx_, "fields");
        if (!it->is_object()) {
            ctx_.Error("\"fields\" is an object of field names and values");
        } else {
            // Reading waits for pass two: a field may refer to an entity further down the file,
            // which does not exist yet. Type and value are kept as pointers, and the path as a
            // span.
            pending_.push_back(PendingFields{component, type, &*it, KeepPath()});
        }
    }
}

void DocumentLoader::AddRequiredComponents(Entity& entity) {
    // Files list every component; companions a type requires are added only if missing.
    std::vector<const TypeInfo*> types;
    // The types are copied first, because AddComponent below changes the list this loop walks.
    for (const auto& c : entity.Components()) {
        if (c->Type())
            types.push_back(c->Type());
    }
    for (const TypeInfo* type : types) {
        // Requirements are gathered along the base chain, so a derived type also gets what its
        // base asks for.
        for (const TypeInfo* t = type; t; t = t->Base()) {
            for (std::type_index req : t->Requires()) {
                const TypeInfo* reqType = TypeRegistry::Instance().Find(req);
                // A component derived from the required type satisfies it. The entity is asked
                // again for each requirement, so when two types need the same companion, the
                // second finds the one added for the first.
                if (!reqType || ComponentOfType(entity, *reqType))
                    continue;
                // An abstract type cannot be created here, so the file itself has to list a
                // concrete component of that kind.
                if (reqType->IsAbstract()) {
                    ctx_.Error(fmt::format("{} requires a {}, which the entity does not have",
                                           type->Name(), reqType->Name()));
                    continue;
                }
                entity.AddComponent(*reqType);
            }
        }
    }
}

// --- Pass two: field values and overrides ---

void DocumentLoader::ReadFields(Object& object, const TypeInfo& type, const Json& fields) {
    // `self` points at the object as its own type. Each reader expects the class that declares the
    // field, so the pointer is moved up to field->owner for inherited fields; without that step a
    // reader could write at the wrong offset.
    void* self = type.FromObject(&object);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        PathScope scope(ctx_, it.key());
        const FieldInfo* field = type.FindField(it.key());
        if (!field) {
            ctx_.Error(fmt::format("unknown field \"{}\" of {}{}", it.key(), type.Name(),
                                   DidYouMean(it.key(), type.FieldNames())));
            continue;
        }
        // Puts "Type.field" in front of whatever the reader reports. It has to be cleared again,
        // or errors that follow would carry the name of this field.
        ctx_.SetSubject(type.Name(), field->name);
        field->read(type.Upcast(self, field->owner), it.value(), ctx_);
        ctx_.ClearSubject();
    }
}

void DocumentLoader::ApplyOverride(const PendingOverride& o) {
    SetPath(o.path);
    const Json& v = *o.value;
    if (!v.is_object()) {
        ctx_.Error("an override is an object");
        return;
    }
    if (auto* entity = dynamic_cast<Entity*>(o.target)) {
        // Components and children are not among the keys: an override changes values of what the
        // template has, and additions go on the instance itself.
        CheckKeys(v, {"name", "tag", "layer", "active", "position", "rotation", "scale"},
                  "entity override");
        ApplyEntityState(*entity, v);
        return;
    }
    auto* component = dynamic_cast<Component*>(o.target);
    if (!component || !component->Type())
        return;
    CheckKeys(v, {"enabled", "fields"}, "component override");
    if (auto it = v.find("enabled"); it != v.end()) {
        PathScope scope(ctx_, "enabled");
        if (it->is_boolean()) {
            component->SetEnabled(it->get<bool>());
        } else {
            ctx_.Error("\"enabled\" is true or false");
        }
    }
    if (auto it = v.find("fields"); it != v.end()) {
        PathScope scope(ctx_, "fields");
        if (!it->is_object()) {
            ctx_.Error("\"fields\" is an object of field names and values");
        } else {
            // Fields that are not named keep the value cloned from the template.
            ReadFields(*component, *component->Type(), *it);
        }
    }
}

void DocumentLoader::ReadPending() {
    // Own fields come first, then overrides in file order. A reader may load further templates or
    // data assets through Resolve, so errors from those files can appear among this one's.
    for (const PendingFields& p : pending_) {
        SetPath(p.path);
        ReadFields(*p.object, *p.type, *p.fields);
    }
    for (const PendingOverride& o : overrides_)
        ApplyOverride(o);
    // What only the values together say, once every field and override is in.
    std::vector<const Object*> checked;
    // Tests an object once, however many entries name it, and skips types without checks. The
    // callback restores the entry's path for each message, since one object can report several
    // fields.
    auto check = [&](Object* object, PathSpan path, const char* more) {
        const TypeInfo* type = object ? object->Type() : nullptr;
        if (!type || !type->HasChecks() ||
            std::find(checked.begin(), checked.end(), object) != checked.end())
            return;
        checked.push_back(object);
        type->CheckValues(*object, [&](std::string_view field, const std::string& message) {
            SetPath(path);
            // The saved path of pending fields already ends at "fields", while that of an override
            // ends at the override object. `more` supplies the missing step, so both lead to the
            // field's own line.
            std::optional<PathScope> extra;
            if (more)
                extra.emplace(ctx_, more);
            PathScope scope(ctx_, std::string(field));
            ctx_.SetSubject(type->Name(), field);
            ctx_.Error(message);
            ctx_.ClearSubject();
        });
    };
    // Skipped after any error: a field that failed to read holds some other value, and comparing
    // it with its neighbours would report problems the file does not have.
    if (!ctx_.Failed()) {
        for (const PendingFields& p : pending_)
            check(p.object, p.path, nullptr);
        for (const PendingOverride& o : overrides_)
            check(o.target, o.path, "fields");
    }
    // Otherwise an error reported after this pass would get the line of the last entry.
    ctx_.SetPath({});
}

DocumentLoader::PathSpan DocumentLoader::KeepPath() {
    // Paths lie end to end in one vector and are named by position, because pointers into it would
    // break when it grows. With 9 strings stored, a path of 5 parts becomes {9, 5} and the vector
    // grows to 14.
    const auto& parts = ctx_.PathParts();
    PathSpan span{paths_.size(), parts.size()};
    paths_.insert(paths_.end(), parts.begin(), parts.end());
    return span;
}

void DocumentLoader::SetPath(PathSpan span) {
    const std::string* first = paths_.data() + span.first;
    ctx_.SetPath(first, first + span.count);
}

void DocumentLoader::DestroyBuilt() {
    for (RefBase& r : roots_) {
        // A root that has been destroyed in the meantime gives null and is passed over.
        if (Object* o = r.GetObject())
            Engine::Current().DestroyImmediate(o);
    }
    roots_.clear();
}

// --- References ---

Object* DocumentLoader::PrimitiveMesh(const Json& shape) {
    if (!shape.is_string()) {
        ctx_.Error("\"primitive\" is the name of a built-in mesh, e.g. \"Cube\"");
        return nullptr;
    }
    // The prefixed name is the key in the database's asset table, so the second request for "Cube"
    // returns the first one's mesh.
    const std::string key = "(primitive) " + shape.get<std::string>();
    if (auto it = db_.assets_.find(key); it != db_.assets_.end())
        return it->second->object.get();
    // Made like a data asset of type Engine.Mesh naming the shape; kept for the run, since
    // every scene asking for a cube may share one.
    const TypeInfo* type = TypeRegistry::Instance().Find("Engine.Mesh");
    const FieldInfo* field = type ? type->FindField("primitive") : nullptr;
    std::unique_ptr<Object> mesh = type ? type->Create() : nullptr;
    auto* asset = dynamic_cast<Asset*>(mesh.get());
    if (!asset || !field) {
        ctx_.Error("built-in meshes are not available in this program");
        return nullptr;
    }
    asset->SetName(shape.get<std::string>());
    void* self = type->FromObject(mesh.get());
    // Goes through the type's own field reader, so the shape name is checked just as in a data
    // asset file.
    if (!field->read(type->Upcast(self, field->owner), shape, ctx_))
        return nullptr;
    // The record is made after this point, so a mesh that fails here is freed and not cached; the
    // next request tries again.
    try {
        asset->OnLoaded();
    } catch (const std::exception& e) {
        ctx_.Error(e.what());
        return nullptr;
    }
    auto record = std::make_unique<AssetDatabase::AssetRecord>();
    record->name = key;
    record->object = std::move(mesh);
    record->loading = false;
    Object* out = record->object.get();
    db_.assets_[key] = std::move(record);
    return out;
}

Object* DocumentLoader::Resolve(const Json& value, const std::type_info& target) {
    // Null is a valid reference to nothing and gives no error. Field readers arrive here through
    // LoadContext::ResolveRef.
    if (value.is_null())
        return nullptr;
    if (!value.is_object()) {
        ctx_.Error(kRefForms);
        return nullptr;
    }
    // One key says where to start; "path" and "component" narrow that down and do not count.
    // {"ref": "door", "path": "frame/lamp"} has one form, {"ref": "door", "asset": "x"} has two
    // and is refused.
    int forms = 0;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& k = it.key();
        if (k == "ref" || k == "template" || k == "asset" || k == "primitive") {
            ++forms;
        } else if (k != "path" && k != "component") {
            ctx_.Error(fmt::format(
                "unknown reference key \"{}\"{}; {}", k,
                DidYouMean(k, {"ref", "template", "asset", "primitive", "path", "component"}),
                kRefForms));
            return nullptr;
        }
    }
    if (forms != 1) {
        ctx_.Error(kRefForms);
        return nullptr;
    }
    Object* object = nullptr;
    if (auto it = value.find("ref"); it != value.end()) {
        if (!it->is_string()) {
            ctx_.Error("\"ref\" is an id of this file");
            return nullptr;
        }
        const std::string& id = it->get_ref<const std::string&>();
        // Needs a complete table, which is why fields wait for pass two. Ids are private to their
        // file; objects inside an instance are found as "instance/inner".
        auto found = ids_.find(id);
        if (found == ids_.end()) {
            ctx_.Error(fmt::format("dangling reference: this file has no id \"{}\"", id));
            return nullptr;
        }
        object = found->second.object;
        if (!object)
            return nullptr;  // its object failed and was reported where it is defined
    } else if (auto it = value.find("template"); it != value.end()) {
        if (!it->is_string()) {
            ctx_.Error("\"template\" is the name of a template");
            return nullptr;
        }
        std::string why;
        AssetDatabase::TemplateRecord* record =
            db_.LoadTemplate(it->get<std::string>(), problems_, why);
        // A record that is still loading is accepted here, unlike in BuildInstance: pointing at a
        // template does not copy it, so a template may refer to itself.
        if (!record) {
            ctx_.Error(why);
            return nullptr;
        }
        object = record->root.GetObject();
    } else if (auto it = value.find("primitive"); it != value.end()) {
        object = PrimitiveMesh(*it);
        if (!object)
            return nullptr;
    } else {
        const Json& name = value["asset"];
        if (!name.is_string()) {
            ctx_.Error("\"asset\" is the name of a data asset");
            return nullptr;
        }
        std::string why;
        AssetDatabase::AssetRecord* record = db_.LoadAsset(name.get<std::string>(), problems_, why);
        if (!record) {
            ctx_.Error(why);
            return nullptr;
        }
        object = record->object.get();
    }
    if (!object)
        return nullptr;

    // The path is followed before "component" is looked at, so the two together mean a component
    // of the child and not of the entity first named.
    if (auto it = value.find("path"); it != value.end()) {
        auto* entity = dynamic_cast<Entity*>(object);
        if (!it->is_string() || !entity) {
            ctx_.Error("\"path\" names a child entity (\"a/b\") of a referenced entity");
            return nullptr;
        }
        Transform* child = entity->GetTransform().Find(it->get<std::string>());
        if (!child) {
            ctx_.Error(fmt::format("\"{}\" has no child \"{}\"", entity->GetName(),
                                   it->get<std::string>()));
            return nullptr;
        }
        object = &child->GetEntity();
    }
    if (auto it = value.find("component"); it != value.end()) {
        auto* entity = dynamic_cast<Entity*>(object);
        if (!it->is_string() || !entity) {
            ctx_.Error("\"component\" names a component type of a referenced entity");
            return nullptr;
        }
        const TypeInfo* type = FindType(*it, "component reference");
        if (!type)
            return nullptr;
        object = ComponentOfType(*entity, *type);
        if (!object) {
            ctx_.Error(fmt::format("\"{}\" has no component {}", entity->GetName(), type->Name()));
            return nullptr;
        }
    }
    // A field that holds a component may name the entity: its first component of the type.
    if (auto* entity = dynamic_cast<Entity*>(object);
        entity && target != typeid(Object) && target != typeid(Entity)) {
        const TypeInfo* want = TypeRegistry::Instance().Find(std::type_index(target));
        if (want && want->Role() == TypeRole::Component) {
            Component* c = ComponentOfType(*entity, *want);
            if (!c) {
                ctx_.Error(
                    fmt::format("\"{}\" has no component {}", entity->GetName(), want->Name()));
                return nullptr;
            }
            object = c;
        }
    }
    return object;
}

std::string DocumentLoader::SceneProblem(const std::string& name) {
    // An empty result means the scene can be loaded, either from a builder registered in code or
    // from a file. Anything else is the text of the problem.
    if (Engine::HasCurrent() && Engine::Current().HasSceneBuilder(name))
        return {};
    if (!db_.ResolveScene(name).empty())
        return {};
    // Read at the first failing name and then kept, so a document with many bad scene names reads
    // the build list once.
    if (!buildList_) {
        Problems ignored;  // build.json's own problems are its own file's
        std::vector<std::string> scenes;
        buildListRead_ = db_.ReadBuildList(scenes, ignored);
        buildList_ = std::move(scenes);
    }
    // Shown relative to the root with forward slashes, such as "scenes/menu.scene.json", so the
    // message reads the same on each platform.
    const std::string file = db_.ScenePath(name).lexically_relative(db_.Root()).generic_string();
    std::string known;
    if (!buildListRead_) {
        known = " (and build.json has problems: check it)";
    } else if (buildList_->empty()) {
        known = "; the build list is empty";
    } else {
        known = DidYouMean(name, *buildList_);
        if (known.empty()) {
            known = "; the build list has";
            // Lists at most twelve names: a list of 12 is shown whole, one of 15 ends with ", ..."
            // after the twelfth.
            for (std::size_t i = 0; i < buildList_->size() && i < 12; ++i)
                known += fmt::format("{} \"{}\"", i == 0 ? "" : ",", (*buildList_)[i]);
            if (buildList_->size() > 12)
                known += ", ...";
        }
    }
    return fmt::format("no scene \"{}\" to load: {} does not exist{}", name, file, known);
}

// --- Documents ---

void DocumentLoader::Guarded(const std::function<void()>& pass) {
    // A constructor or a field reader that throws is a problem of this file like any other,
    // and must not leave half of it behind.
    try {
        pass();
    } catch (const std::exception& e) {
        // An exception leaves ReadFields before its ClearSubject, so the subject is dropped here;
        // the message would otherwise be pinned on the field being read.
        ctx_.ClearSubject();
        ctx_.Error(std::string("loading stopped: ") + e.what());
    }
}

bool DocumentLoader::BuildScene(Scene& scene) {
    const Json& root = doc_.Root();
    if (!root.is_object()) {
        ctx_.Error("a scene file is {\"entities\": [...]}");
        return false;
    }
    CheckKeys(root, {"entities", "screen"}, "scene");
    if (auto it = root.find("screen"); it != root.end()) {
        PathScope scope(ctx_, "screen");
        SceneScreen screen;
        std::string error;
        if (ReadSceneScreen(*it, screen, error))
            scene.SetDesignScreen(screen.width, screen.height);
        else
            ctx_.Error(error);
    }
    // Both passes share one guard, so an exception while building skips the reading of values.
    Guarded([&] {
        // A scene without "entities" is valid and empty.
        if (auto it = root.find("entities"); it != root.end()) {
            PathScope scope(ctx_, "entities");
            if (!it->is_array()) {
                ctx_.Error("\"entities\" is a list");
            } else {
                for (std::size_t i = 0; i < it->size(); ++i) {
                    PathScope index(ctx_, std::to_string(i));
                    BuildEntity((*it)[i], scene, nullptr);
                }
            }
        }
        ReadPending();
    });
    // This is where all or nothing is kept for the entities: one error anywhere in the document
    // removes each root built from it, including those that had no problem.
    if (ctx_.Failed()) {
        DestroyBuilt();
        return false;
    }
    if (const Json* notes = doc_.CommentsAt({}))
        db_.sceneComments_[&scene] = *notes;
    return true;
}

Entity* DocumentLoader::BuildTemplate(Scene& scene, AssetDatabase::TemplateRecord& record) {
    const Json& root = doc_.Root();
    // Lets BuildEntity put the root into the record while loading is under way. Cleared below,
    // once both passes are done with it.
    building_ = &record;
    Entity* entity = nullptr;
    if (!root.is_object()) {
        ctx_.Error("a template file is {\"entities\": [one root entity]}");
    } else {
        CheckKeys(root, {"entities"}, "template");
        auto it = root.find("entities");
        Guarded([&] {
            PathScope scope(ctx_, "entities");
            if (it == root.end() || !it->is_array() || it->size() != 1) {
                ctx_.Error("a template has exactly one root entity: {\"entities\": [{...}]}");
            } else {
                PathScope index(ctx_, "0");
                entity = BuildEntity((*it)[0], scene, nullptr);
            }
        });
    }
    // Guarded apart from the building above, so after an exception there the values already put
    // aside are still read and their problems reported too.
    Guarded([&] { ReadPending(); });
    building_ = nullptr;
    if (ctx_.Failed() || !entity) {
        DestroyBuilt();
        return nullptr;
    }
    // These ids are what later instances use for overrides and "instance/inner" names. ids_
    // already includes those of nested instances, so each level passes on the ids of the levels
    // below it.
    record.ids.clear();
    for (const auto& [id, entry] : ids_) {
        if (entry.object)
            record.ids.emplace_back(id, RefBase(entry.object));
    }
    return entity;
}

bool DocumentLoader::ReadAsset(Object& asset, const TypeInfo& type, const Json& fields) {
    {
        PathScope scope(ctx_, "fields");
        if (!fields.is_object()) {
            ctx_.Error("\"fields\" is an object of field names and values");
        } else {
            // A data asset is a single object without ids, so its fields are read directly and
            // need no second pass. References to templates and other data assets still work.
            Guarded([&] { ReadFields(asset, type, fields); });
            // Values that only make sense together are checked here too, so that `check`
            // and loading report them with their line instead of OnLoaded failing later.
            if (auto* a = dynamic_cast<Asset*>(&asset); a && !ctx_.Failed()) {
                // Names the type alone, since a rule about several values belongs to no single
                // field.
                ctx_.SetSubject(type.Name());
                Guarded([&] { a->Validate(ctx_); });
                ctx_.ClearSubject();
            }
        }
    }
    return !ctx_.Failed();
}

}  // namespace ck
