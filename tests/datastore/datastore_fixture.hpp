#pragma once
// An engine per test, the log captured, and the persistent data folder pointed at a fresh
// folder that is removed afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/file_io.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::test {

class DataStoreTest : public EngineTest {
  protected:
    void SetUp() override { DataFolder::SetOverride(folder.Path()); }
    void TearDown() override { DataFolder::ClearOverride(); }

    // A data asset named like an asset file's stem; the fixture owns it.
    template <class T>
    T& MakeAsset(const std::string& name) {
        auto asset = std::make_unique<T>();
        asset->SetName(name);
        T& ref = *asset;
        assets_.push_back(std::move(asset));
        return ref;
    }

    std::filesystem::path FileOf(const std::string& assetName) const {
        return folder.Path() / (assetName + ".json");
    }
    std::string ReadFile(const std::string& assetName) const {
        return ReadTextFile(FileOf(assetName));
    }
    void WriteFile(const std::string& assetName, const std::string& text) const {
        WriteTextFileAtomic(FileOf(assetName), text);
    }

    ck::testing::ScratchFolder folder;

  private:
    std::vector<std::unique_ptr<Asset>> assets_;
};

}  // namespace ck::test
