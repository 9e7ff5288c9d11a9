#pragma once
// What reading and writing a field value needs from its surroundings: where errors
// go (with the path inside the document, so loaders can turn it into a line) and how
// references to other objects are written and resolved.
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/json.hpp"

namespace ck {

class Object;
class TypeInfo;

class ReadContext {
  public:
    virtual ~ReadContext() = default;
    // Reports a problem with the value being read; reading goes on to find more.
    virtual void Error(const std::string& message);
    // Resolves a reference written by WriteContext::WriteRef; nullptr for "none".
    // `target` is the C++ type the field expects. Reports its own errors.
    virtual Object* ResolveRef(const Json& value, const std::type_info& target);
    // Why a scene of this name could not be loaded by name, or "" when it can; a context
    // that does not know the scenes says it can.
    virtual std::string SceneProblem(const std::string& /*name*/) { return {}; }

    // Path of the value inside the document, e.g. "/entities/3/components/0/speed".
    void Push(const std::string& key) { path_.push_back(key); }
    void Pop() { path_.pop_back(); }
    std::string Path() const;
    const std::vector<std::string>& PathParts() const { return path_; }

    int ErrorCount() const { return static_cast<int>(errors_.size()); }
    const std::vector<std::string>& Errors() const { return errors_; }

  protected:
    std::vector<std::string> errors_;
    std::vector<std::string> path_;
};

class WriteContext {
  public:
    virtual ~WriteContext() = default;
    // How a reference is written; the default names it by instance id, valid in this run.
    virtual Json WriteRef(const Object* object);
};

// Keeps a ReadContext path entry for a scope.
class PathScope {
  public:
    PathScope(ReadContext& ctx, const std::string& key) : ctx_(ctx) { ctx_.Push(key); }
    ~PathScope() { ctx_.Pop(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

  private:
    ReadContext& ctx_;
};

// Visits every reference held by a value (cloning re-points them at clones).
class RefBase;
class RefVisitor {
  public:
    virtual ~RefVisitor() = default;
    virtual void Visit(RefBase& ref) = 0;
};

}  // namespace ck
