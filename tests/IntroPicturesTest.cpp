// The introduction's pictures of the game screen: scripts/make-intro-pictures draws them from the
// screen of a fresh life as it is, and the committed ones must be what it draws; a picture is cut
// to whole elements, and a screen where that cannot be done stops the script naming the element.
#include "support/RunVelto.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace velto::test {
namespace {

namespace fs = std::filesystem;

const std::string kScript = std::string(VELTO_TESTS_DIR) + "/../scripts/make-intro-pictures";

ProcessResult RunScript(const std::string& arguments, const std::string& environment = "")
{
    return RunVelto("--velto '" + std::string(VELTO_BINARY) + "' " + arguments, environment, kScript.c_str());
}

nlohmann::json* FindNamed(nlohmann::json& elements, const std::string& name)
{
    for (auto& e : elements)
        if (e.value("name", "") == name)
            return &e;
    return nullptr;
}

} // namespace

TEST(IntroPictures, AreTheGameScreenOfAFreshLifeAsItIs)
{
    ProcessResult run = RunScript("--check");
    EXPECT_EQ(run.code, 0) << run.err;
}

TEST(IntroPictures, AScreenWhoseBarsOverlapCannotBeCutToWholeElements)
{
    // The warehouse bar moved up into the pages above it: no cut holds the one without a slice
    // of the other.
    TempDir dir("velto-intro-pictures");
    fs::copy(VELTO_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
    const fs::path main = dir / "content" / "scenes" / "Main.json";
    nlohmann::json screen = nlohmann::json::parse(ReadFile(main));
    nlohmann::json* canvas = FindNamed(screen["roots"], "Canvas");
    ASSERT_NE(canvas, nullptr);
    nlohmann::json* warehouse = FindNamed((*canvas)["children"], "Warehouse");
    nlohmann::json* pages = FindNamed((*canvas)["children"], "Pages");
    ASSERT_NE(warehouse, nullptr);
    ASSERT_NE(pages, nullptr);
    const float pagesBottom = (*pages)["pos"][1].get<float>() - (*pages)["size"][1].get<float>() / 2;
    (*warehouse)["pos"][1] = pagesBottom - (*warehouse)["size"][1].get<float>() / 2 + 30;
    std::ofstream(main) << screen.dump();

    ProcessResult run = RunScript("--out '" + (dir / "pictures").string() + "'", "VELTO_CONTENT='" + (dir / "content").string() + "'");
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.err.find("cannot be cut out whole"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Canvas/Warehouse"), std::string::npos) << run.err;
}

} // namespace velto::test
