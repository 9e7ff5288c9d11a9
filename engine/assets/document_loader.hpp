#pragma once
// Builds the objects of one scene, template or data-asset document (internal to the
// asset database).
//
// Two passes, so that references may point forward: the first makes every entity and
// component (and clones template instances), giving each id its object; the second reads
// field values, listeners and overrides, resolving references. Both passes go on after a
// problem to report all of them; a document with any problem is torn down again.
#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/json_document.hpp"
#include "engine/core/field_context.hpp"

namespace ck {

class DocumentLoader;

// Reads field values of one document: problems carry the document's lines, references
// are resolved by the loader.
class LoadContext final : public ReadContext {
  public:
    static constexpr int kMaxProblems = kMaxProblemsPerFile;

    LoadContext(DocumentLoader& loader, const JsonDocument& doc, Problems& problems)
        : loader_(loader), doc_(doc), problems_(problems) {}

    void Error(const std::string& message) override;
    Object* ResolveRef(const Json& value, const std::type_info& target) override;
    std::string SceneProblem(const std::string& name) override;

    void SetPath(std::vector<std::string> path) { path_ = std::move(path); }
    // The same from parts kept elsewhere, reusing this context's storage.
    void SetPath(const std::string* first, const std::string* last) { path_.assign(first, last); }
    // Problems while reading a field name it: "Type.field: message". The parts are kept as
    // pointers (to registry names or literals) and joined only for a problem: a scene sets a
    // subject for every field it reads.
    void SetSubject(std::string_view subject, std::string_view field = {}) {
        subject_ = subject;
        subjectField_ = field;
    }
    void ClearSubject() {
        subject_ = {};
        subjectField_ = {};
    }
    bool Failed() const { return !errors_.empty(); }
    // Whether the next problem is reported in full (see ProblemLimit).
    bool Reports() const { return static_cast<int>(errors_.size()) + 1 < kMaxProblems; }
    int LineHere() const { return doc_.LineOf(path_); }

  private:
    DocumentLoader& loader_;
    const JsonDocument& doc_;
    Problems& problems_;
    std::string_view subject_;
    std::string_view subjectField_;
};

class DocumentLoader {
  public:
    DocumentLoader(AssetDatabase& db, const JsonDocument& doc, Problems& problems);

    // The entities of a scene document into `scene`; false (and nothing left) on problems.
    bool BuildScene(Scene& scene);
    // A template document's single root into `scene` (the template scene). The record
    // gets its root as soon as it exists and its ids at the end; nullptr on problems.
    Entity* BuildTemplate(Scene& scene, AssetDatabase::TemplateRecord& record);
    // The "fields" of a data-asset document into `asset` of registered type `type`.
    bool ReadAsset(Object& asset, const TypeInfo& type, const Json& fields);

    Object* Resolve(const Json& value, const std::type_info& target);
    // Why scene data cannot load a scene of this name ("" when it can).
    std::string SceneProblem(const std::string& name);
    // {"primitive": "Cube"}: the run's shared built-in mesh of that shape.
    Object* PrimitiveMesh(const Json& shape);

  private:
    // Where a pending read was found: parts [first, first + count) of paths_.
    struct PathSpan {
        std::size_t first = 0, count = 0;
    };
    struct PendingFields {
        Object* object;
        const TypeInfo* type;
        const Json* fields;
        PathSpan path;
    };
    struct PendingOverride {
        Object* target;
        const Json* value;
        PathSpan path;
    };
    struct IdEntry {
        Object* object = nullptr;  // null when what it names failed
        const Json* at = nullptr;  // its "id" value in this file; null inside instances
    };

    Entity* BuildEntity(const Json& e, Scene& scene, Transform* parent);
    Entity* BuildInstance(const Json& e, Scene& scene, Transform* parent,
                          std::unordered_map<const Object*, Object*>& map,
                          AssetDatabase::TemplateRecord*& record);
    void BuildComponent(const Json& c, Entity& entity);
    void AddRequiredComponents(Entity& entity);
    void ApplyEntityState(Entity& entity, const Json& e);
    bool ReadPose(const char* key, const Json& value, glm::vec3& out);
    void ApplyOverride(const PendingOverride& o);
    void ReadFields(Object& object, const TypeInfo& type, const Json& fields);
    void RegisterId(const Json& owner, Object* object);
    // `fields`: a component's "fields" object in the file, whose values may hold notes too.
    void KeepComments(const Object& object, const Json* fields = nullptr);
    void RegisterIdsAsFailed(const Json& e);
    void CheckKeys(const Json& object, std::initializer_list<const char*> keys, const char* what);
    const TypeInfo* FindType(const Json& name, const char* what);
    void ReadPending();
    PathSpan KeepPath();
    void SetPath(PathSpan span);
    void DestroyBuilt();
    void Guarded(const std::function<void()>& pass);

    AssetDatabase& db_;
    const JsonDocument& doc_;
    Problems& problems_;
    LoadContext ctx_;
    std::unordered_map<std::string, IdEntry> ids_;
    // The paths of pending reads, one after another: one list instead of one per read.
    std::vector<std::string> paths_;
    std::vector<PendingFields> pending_;
    std::vector<PendingOverride> overrides_;
    std::vector<RefBase> roots_;  // root entities made, for tearing down on problems
    AssetDatabase::TemplateRecord* building_ = nullptr;
    std::optional<std::vector<std::string>> buildList_;  // read on first use
    bool buildListRead_ = false;                         // without problems
};

}  // namespace ck
