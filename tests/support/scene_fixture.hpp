#pragma once
// A fresh engine whose asset root is a temporary folder of the test's own: write scene,
// template and data files into it and load them through the real loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::test {

class SceneTest : public EngineTest {
  protected:
    void SetUp() override {
        root_ = scratch_.Path();
        for (const char* dir : {"scenes", "templates", "data"})
            std::filesystem::create_directories(root_ / dir);
        AssetRoot::SetOverride(root_);
    }
    void TearDown() override { AssetRoot::ClearOverride(); }

    // Writes a file under the asset root and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& text) {
        std::filesystem::path path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path Scene(const std::string& name, const std::string& text) {
        return Write("scenes/" + name + ".scene.json", text);
    }
    std::filesystem::path Template(const std::string& name, const std::string& text) {
        return Write("templates/" + name + ".template.json", text);
    }
    std::filesystem::path Data(const std::string& name, const std::string& text) {
        return Write("data/" + name + ".asset.json", text);
    }

    AssetDatabase& db() { return AssetDatabase::Of(engine); }

    // Loads a scene file into a fresh active scene through the engine's loader.
    bool LoadScene(const std::string& name) {
        AssetDatabase::Install(engine);
        return engine.LoadSceneNow(name);
    }
    Entity* Find(const std::string& path) { return engine.ActiveScene().Find(path); }

    ck::testing::ScratchFolder scratch_;
    std::filesystem::path root_;
};

}  // namespace ck::test
