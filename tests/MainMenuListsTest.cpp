// The game screen's investment and holdings lists, its warehouse listener and the capacity
// dialog, on a small screen of our own with stand-in row templates.
#include "support/Harness.h"
#include "support/TempDir.h"

#include "game/MainMenu.h"
#include "model/StoreManager.h"
#include "platform/scene/Content.h"
#include "platform/scene/Element.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

// Makes the missing parent folders first, because std::ofstream creates a file but not the folders
// above it.
void WriteFile(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A content folder with a game screen whose lists are set, and stand-ins for the row templates.
class ListContent {
public:
    // The names here are what the tests rely on: Market and Store are the parents whose rows they
    // measure, and nextYear and BuyStoreCapacity are the handlers they press. The three templates
    // are bare named elements.
    ListContent()
    {
        WriteFile(dir / "scenes" / "Main.json", R"({"roots": [
          { "name": "Canvas", "size": [1080, 1920],
            "components": [ { "type": "MainMenu", "mMarketRoot": "Canvas/Market", "mStoreRoot": "Canvas/Store" } ],
            "children": [
              { "name": "Market" },
              { "name": "Store" },
              { "name": "Next", "pos": [300, -860], "components": [ { "type": "Button", "onClick": [ { "handler": "nextYear" } ] } ] },
              { "name": "Expand", "pos": [-300, -860], "components": [ { "type": "Button", "onClick": [ { "handler": "BuyStoreCapacity" } ] } ] }
            ] } ]})");
        WriteFile(dir / "Prefabs" / "TouZiListItem.json", R"({"root": {"name": "TouZiListItem", "pos": [0, 0], "size": [1000, 140]}})");
        WriteFile(dir / "Prefabs" / "StoreListItem.json", R"({"root": {"name": "StoreListItem", "pos": [0, 0], "size": [1000, 140]}})");
        WriteFile(dir / "Prefabs" / "BuyStoreDialog.json", R"({"root": {"name": "BuyStoreDialog"}})");
    }
    // Has a default initializer, so the folder exists before the constructor body writes into it,
    // although it is declared below.
    TempDir dir {"velto-lists"};
};

// Returns the children's local y in child order, so one comparison checks both the number of rows
// and their spacing.
std::vector<float> RowHeights(Element* root)
{
    std::vector<float> out;
    for (size_t i = 0; i < root->ChildCount(); ++i)
        out.push_back(root->GetChild(i)->LocalPosition().y);
    return out;
}

// Adds through StoreManager, so the open screen learns of the goods from its listener and not from
// a direct call.
void Hold(int32_t type, int32_t units)
{
    auto item = std::make_shared<StoreItem>();
    item->type = type;
    item->price = 100;
    item->number = units;
    StoreManager::Instance().AddStore(item);
}

// Row i sits at -160 * i. With templates 140 high that leaves a gap of 20 between rows.
const std::vector<float> kFiveRows = {0, -160, -320, -480, -640};

// The order of the members matters: content is built first, so its files are there when the
// harness gets the path, and it is destroyed last, so the folder outlives the runtime.
class MainMenuLists : public ::testing::Test {
protected:
    ListContent content;
    Harness h {[this] {
        auto options = Harness::Game(9);
        options.content = content.dir.Path();
        return options;
    }()};
};

} // namespace

TEST_F(MainMenuLists, InvestmentRowsAreRebuiltFromEachYearsMarket)
{
    h.Open();
    Element* market = h.Find("Canvas/Market");
    ASSERT_EQ(RowHeights(market), kFiveRows);
    // These references are taken before the step. Positions alone could not tell rebuilt rows from
    // reused ones, but a Ref to a destroyed element tests false.
    std::vector<Ref<Element>> lastYears;
    for (size_t i = 0; i < market->ChildCount(); ++i)
        lastYears.emplace_back(market->GetChild(i));

    ASSERT_EQ(h.Press("nextYear"), "");
    EXPECT_EQ(RowHeights(market), kFiveRows);
    for (auto& row : lastYears)
        EXPECT_FALSE(row) << "last year's rows are destroyed";
}

TEST_F(MainMenuLists, HoldingsRowsFollowTheWarehouseUpToFive)
{
    h.Open();
    Element* store = h.Find("Canvas/Store");
    EXPECT_EQ(store->ChildCount(), 0u);
    for (int32_t type = 0; type < 7; ++type) {
        Hold(type, 1);
        // Type 0 gives one row and type 4 gives five; types 5 and 6 are held as well but add no
        // row.
        size_t rows = std::min<size_t>(type + 1, 5);
        EXPECT_EQ(RowHeights(store), std::vector<float>(kFiveRows.begin(), kFiveRows.begin() + rows)) << type;
    }
    // Seven types are held and three drop to zero, so four remain, below the limit of five, and
    // the list must shrink.
    StoreManager::Instance().UpdateStoreCount(0, 0);
    StoreManager::Instance().UpdateStoreCount(1, 0);
    StoreManager::Instance().UpdateStoreCount(2, 0);
    EXPECT_EQ(store->ChildCount(), 4u);
}

TEST_F(MainMenuLists, RebuildOfAScreenThatWentAwayDoesNothing)
{
    h.Open();
    Hold(3, 2);
    // The listener as the old screen left it, called after that screen is gone.
    StoreManager::OnStoreValueChanged stale = StoreManager::Instance().OnStoreValueChangedListener;
    // Calling an empty std::function throws, so the copy has to hold a target before it is used
    // below.
    ASSERT_TRUE(stale);
    h.runtime->GetScene().Clear();
    h.Frames(1); // the old screen's memory is freed now
    stale();     // under the sanitizers a stale pointer would show here
    EXPECT_EQ(h.runtime->GetScene().RootCount(), 0u);
}

TEST_F(MainMenuLists, NextScreenGetsTheNotificationsOnceItHasStarted)
{
    h.Open();
    Hold(3, 2);
    h.Reload();
    Element* store = h.Find("Canvas/Store");
    EXPECT_EQ(store->ChildCount(), 0u) << "the new life starts with an empty warehouse";
    // Two new types must give exactly two rows. A third row would mean that the type held before
    // the reload had survived it.
    Hold(5, 1);
    Hold(6, 1);
    EXPECT_EQ(RowHeights(store), (std::vector<float> {0, -160}));
}

TEST_F(MainMenuLists, CapacityButtonOpensTheDialogOnTheCanvas)
{
    h.Open();
    ASSERT_EQ(h.Press("BuyStoreCapacity"), "");
    Element* canvas = h.runtime->GetScene().FindRoot("Canvas");
    ASSERT_NE(canvas->FindChild("BuyStoreDialog"), nullptr);
    EXPECT_EQ(canvas->GetChild(canvas->ChildCount() - 1)->Name(), "BuyStoreDialog") << "in front of the rest";
}

TEST(MainMenuRealScreen, CapacityButtonNeverBreaksTheGame)
{
    Harness h(Harness::Game(2));
    h.StartLife();
    ASSERT_EQ(h.Press("BuyStoreCapacity"), "");
    Element* canvas = h.runtime->GetScene().FindRoot("Canvas");
    if (std::filesystem::exists(Content::TemplateFile("Prefabs/BuyStoreDialog"))) {
        EXPECT_NE(canvas->FindChild("BuyStoreDialog"), nullptr);
    } else {
        EXPECT_EQ(h.LogWith("BuyStoreCapacity:").size(), 1u) << "a missing dialog is reported, not thrown";
    }
}
