/*
 * Prices and sells goods from fixed tables indexed by page and position. Talent levels are read
 * from the settings store in talent order, DiscountOfPage picks the one for a page, and that
 * percentage goes into Price, the two text builders and Buy. The caller carries the discount
 * between these calls, so the shown cost matches the charge when both get the same value.
 */
#include "LifestyleShop.h"

#include "model/Boss.h"
#include "model/SettingsKeys.h"
#include "platform/services/Money.h"
#include "platform/services/Settings.h"
#include "platform/services/TextFormat.h"

namespace velto {

const std::array<std::array<std::string_view, LifestyleShop::ITEM_COUNT>, LifestyleShop::PAGE_COUNT> LifestyleShop::infoView = {{
    {"自家后院", "大城市铁岭", "新马泰三日", "马尔代夫", "珠穆朗玛峰"},
    {"奇瑞QQ", "宝马", "奔驰", "兰博基尼", "劳斯莱斯"},
    {"老破小", "单身公寓", "高档小区", "海景洋房", "顶级别墅"},
    {"香奈儿", "阿玛尼", "LV", "劳力士", "江诗丹顿"},
}};

const std::array<std::string_view, LifestyleShop::PAGE_COUNT> LifestyleShop::TITLE = {"旅游", "豪车", "住宅", "奢侈品"};

// xiaofeiMenu builds sprite names from these: page 1 gives "Sprites/Xiaofei/haoche" for the tab
// and "Sprites/Xiaofei/haoche2" for its third row.
const std::array<std::string_view, LifestyleShop::PAGE_COUNT> LifestyleShop::TAB = {"lvyou", "haoche", "zhuzhai", "shechipin"};

namespace {

bool InTables(int32_t page, int32_t item)
{
    // Tested before the casts to size_t, which would turn a negative index into a huge one.
    return page >= 0 && page < LifestyleShop::PAGE_COUNT && item >= 0 && item < LifestyleShop::ITEM_COUNT;
}

} // namespace

std::array<int32_t, LifestyleShop::PAGE_COUNT> LifestyleShop::ReadDiscounts()
{
    std::array<int32_t, PAGE_COUNT> zhekou {};
    // Entry 0 of the names is skipped. The result stays in talent order, so it must not be indexed
    // by page.
    for (int32_t j = 0; j < PAGE_COUNT; ++j)
        zhekou[static_cast<size_t>(j)] = Settings::GetInt(SettingsKeys::TIANFU_NAMES[static_cast<size_t>(j + 1)]);
    return zhekou;
}

int32_t LifestyleShop::DiscountOfPage(const std::array<int32_t, PAGE_COUNT>& yuehuiZhekou, int32_t page)
{
    // Searches the mapping backwards: page 1 sits at j = 2, so it takes the third discount, not
    // the second.
    for (size_t j = 0; j < siteChange.size(); ++j)
        if (siteChange[j] == page)
            return yuehuiZhekou[j];
    return 0;
}

int32_t LifestyleShop::Price(int32_t page, int32_t item, int32_t discount)
{
    if (!InTables(page, item))
        return 0;
    // Page 1, item 1 at 10 percent: 50 × 9500 × 90 = 42,750,000, and a hundredth of that is
    // 427,500. The largest product at discount 0, 2500 × 7000 × 100 = 1,750,000,000, still fits
    // int32_t.
    int32_t charm = infoNum[static_cast<size_t>(page)][static_cast<size_t>(item)];
    // Both products first, the division last: every price stays a whole number.
    int32_t product = Money::Mul(Money::Mul(charm, unitPrice[static_cast<size_t>(item)]), Money::Sub(100, discount));
    return Money::Div(product, 100);
}

std::string LifestyleShop::DialogText(int32_t page, int32_t item, int32_t discount)
{
    if (!InTables(page, item))
        return std::string();
    return std::string(infoView[static_cast<size_t>(page)][static_cast<size_t>(item)]) + "\n消费：" + TextFormat::G(Price(page, item, discount)) +
           "\n<color=#45b4bf>魅力值+" + TextFormat::G(infoNum[static_cast<size_t>(page)][static_cast<size_t>(item)]) + "</color>";
}

std::string LifestyleShop::RowText(int32_t page, int32_t item, int32_t discount)
{
    if (!InTables(page, item))
        return std::string();
    return "消费：" + TextFormat::G(Price(page, item, discount)) + "  <color=#45b4bf>魅力值+" +
           TextFormat::G(infoNum[static_cast<size_t>(page)][static_cast<size_t>(item)]) + "</color>";
}

bool LifestyleShop::Buy(Boss& boss, int32_t page, int32_t item, int32_t discount)
{
    if (!InTables(page, item))
        return false;
    int32_t price = Price(page, item, discount);
    // Checked before the first write, so a refusal leaves money, charm and owned count as they
    // were. Cash equal to the price is enough.
    if (boss.GetMoney() < price)
        return false;
    boss.SetMoney(Money::Sub(boss.GetMoney(), price));
    boss.SetMeili(Money::Add(boss.GetMeili(), infoNum[static_cast<size_t>(page)][static_cast<size_t>(item)]));
    boss.SetYongyou(page, Money::Add(boss.GetYongyou(page), 1));
    return true;
}

} // namespace velto
