#pragma once
// A grid on an entity, boards drawn as pictures, and authored item kinds.
//
// A picture lists rows from row 0; each character is a column: R G B Y for the item types,
// '.' for an empty cell.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "games/match3/model/grid_factory.hpp"
#include "games/match3/model/grid_model.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::match3::test {

inline ItemType TypeOf(char c) {
    switch (c) {
        case 'R':
            return ItemType::RED;
        case 'G':
            return ItemType::GREEN;
        case 'B':
            return ItemType::BLUE;
        default:
            return ItemType::YELLOW;
    }
}

inline char LetterOf(ItemType type) {
    switch (type) {
        case ItemType::RED:
            return 'R';
        case ItemType::GREEN:
            return 'G';
        case ItemType::BLUE:
            return 'B';
        case ItemType::YELLOW:
            return 'Y';
    }
    return '?';
}

class Match3Test : public ck::test::EngineTest {
  protected:
    GridModel& MakeGrid(int w, int h) {
        grid = Make("Grid")->AddComponent<GridModel>();
        grid->size = {w, h};
        grid->Init();
        return *grid;
    }

    // A grid shaped and filled like the picture; positions in step with the cells.
    GridModel& Board(const std::vector<std::string>& rows) {
        MakeGrid(static_cast<int>(rows.empty() ? 0 : rows[0].size()),
                 static_cast<int>(rows.size()));
        for (int y = 0; y < grid->size.y; ++y) {
            for (int x = 0; x < grid->size.x; ++x) {
                const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                if (c == '.')
                    continue;
                auto item = std::make_shared<ItemModel>();
                item->itemType = TypeOf(c);
                item->positionInGrid = {x, y};
                grid->SetItem(x, y, item);
            }
        }
        return *grid;
    }

    // The board as a picture (rows from row 0).
    std::vector<std::string> Picture() const {
        std::vector<std::string> rows;
        for (int y = 0; y < grid->size.y; ++y) {
            std::string row;
            for (int x = 0; x < grid->size.x; ++x) {
                const ItemPtr& item = grid->GetItem(x, y);
                row += item ? LetterOf(item->itemType) : '.';
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Authored kinds, one per type in `types` ("RGBY").
    std::vector<Ref<ItemModel>> Kinds(const std::string& types) {
        std::vector<Ref<ItemModel>> refs;
        for (char c : types) {
            auto kind = std::make_unique<ItemModel>();
            kind->itemType = TypeOf(c);
            refs.emplace_back(kind.get());
            kinds.push_back(std::move(kind));
        }
        return refs;
    }

    GridFactory& MakeFactory(int w, int h, const std::string& types) {
        MakeGrid(w, h);
        factory = grid->GetEntity().AddComponent<GridFactory>();
        factory->gridModel = grid;
        factory->availableItems = Kinds(types);
        return *factory;
    }

    // Every item in a cell has its cell as its position.
    ::testing::AssertionResult PositionsInStep() const {
        for (int y = 0; y < grid->size.y; ++y) {
            for (int x = 0; x < grid->size.x; ++x) {
                const ItemPtr& item = grid->GetItem(x, y);
                if (item && item->positionInGrid != Vector2Int(x, y))
                    return ::testing::AssertionFailure()
                           << "item in (" << x << ", " << y << ") thinks it is at ("
                           << item->positionInGrid.x << ", " << item->positionInGrid.y << ")";
            }
        }
        return ::testing::AssertionSuccess();
    }

    GridModel* grid = nullptr;
    GridFactory* factory = nullptr;
    std::vector<std::unique_ptr<ItemModel>> kinds;
};

}  // namespace ck::match3::test
