/*
 * Holds the rules of dating: who can be chosen, what a date costs and does to favour, what is said
 * afterwards, and the bonuses and rating reward around it. Choose and Select test a companion
 * against the Boss's charm and possessions; Date charges the fee, rolls for success and may raise
 * a talent kept in Settings; DateStory then turns the result into scenes. goumaiFlag records which
 * offer goes with a refusal for charm or cash. haopingFlag and tianfu are copies of Settings that
 * the two Read methods refresh.
 */
#include "Dating.h"

#include "model/Boss.h"
#include "platform/services/Money.h"
#include "platform/services/Random.h"
#include "platform/services/Settings.h"
#include "platform/services/TextFormat.h"

#include <algorithm>
#include <cmath>

namespace velto {

// Indexed by companion number, like tianfuinfo, meiliRequire, hanganValue and tianfulimit, so the
// order of all of them must agree.
const std::array<std::string_view, Dating::NV_COUNT> Dating::NAME = {"小可", "艾比", "瑞娜", "婷婷", "小樱", "媚儿"};

const std::array<std::string_view, Dating::NV_COUNT> Dating::tianfuinfo = {
    "初始金币增加", "旅游价格减少", "奢侈品价格减少", "豪车价格减少", "住宅价格减少", "70岁时现金增加"};

const std::array<std::string_view, 4> Dating::yongyouName = {"旅游次数", "奢侈品数量", "豪车数量", "豪宅数量"};

// One row per activity, in the order that haoganRequire and haoganPlus also follow. DateWords
// picks an index from 0 to 2, so a row needs all three lines.
const std::array<std::array<std::string_view, 3>, Dating::ACTIVITY_COUNT> Dating::chenggong = {{
    {"谢谢总裁请我吃大餐，这顿吃的好满足哦~", "哇，总裁怎么知道我喜欢吃这些呀！流口水啦~", "人家不能吃太多，怕胖了总裁就不喜欢啦！"},
    {"这场电影真的很好看，里面的男主好帅！（花痴状）", "好感动呀，什么时候也有一个这么爱我的男人就好啦！", "总裁，电影里的女主漂亮还是我漂亮呀！"},
    {"总裁，这里风景真的好棒，希望还可以再来~", "呀，总裁你在看哪里呀~~", "我不会游泳，总裁可以教教我嘛~"},
    {"沉默不语，默默的让你牵住小手（害羞状）", "这里...不大好吧，要被人家看见啦！", "总裁的手好大，握着好有安全感，想就这样一直牵下去..."},
    {"总裁，希望您是认真的，我真的好喜欢你（害羞状）", "总裁骗人，你说了只上来坐坐的，哼~", "不可以啦，这样就要越界啦！大坏蛋~"},
}};

const std::array<std::array<std::string_view, 3>, Dating::ACTIVITY_COUNT> Dating::shibai = {{
    {"不好意思，总裁，今天正好不方便呢！", "吃饭？不存在的，为了美我可以不吃饭...", "我都这么胖了还请我吃饭，你什么意思啊？"},
    {"啊，这个电影我看过了，谢谢了总裁。", "最近眼睛不舒服，不能看电影...", "电影院这么黑，你想干什么啊？？"},
    {"不想去，我太胖啦，瘦点再去吧！", "最近紫外线好强，怕晒黑...", "什么？你就为了看我穿比基尼吗？？！！"},
    {"甩开了你的手，貌似很不情愿。", "你干什么啊？（大叫起来）", "?我不用扶，谢谢你啊。"},
    {"啊，你在干什么！！你可是我的上司（愤怒状）", "流氓！！！，我要报警了！", "男人都像你一样这么急嘛，心急吃不了热豆腐！！"},
}};

void Dating::ReadHaopingFlag() { haopingFlag = Settings::GetInt(SettingsKeys::HAOPING_FLAG); }

void Dating::ReadTalents()
{
    for (int32_t i = 0; i < NV_COUNT; ++i)
        tianfu[static_cast<size_t>(i)] = Settings::GetInt(SettingsKeys::Tianfu(i));
}

// Companion 0 has no condition, 1 to 4 need charm and a number of possessions, and 5 needs charm
// alone. A number out of range also comes back as Chosen, so this is no range check for the
// caller.
Dating::Choice::Kind Dating::Check(int32_t num, const Boss& boss) const
{
    if (num <= 0 || num >= NV_COUNT || Unlocked())
        return Choice::Chosen;
    // Charm is tested first, so a boss short of both is told about charm.
    if (boss.GetMeili() < meiliRequire[static_cast<size_t>(num)])
        return Choice::CharmTooLow;
    if (num <= 4 && boss.GetYongyou(siteChange[static_cast<size_t>(num - 1)]) < COUNT_NEEDED)
        return Choice::CountTooLow;
    return Choice::Chosen;
}

Dating::Choice::Kind Dating::Choose(int32_t num, const Boss& boss)
{
    const Choice::Kind kind = Check(num, boss);
    // 1 stands for the free unlock by rating and 0 for the paid charm offer. Select words its
    // offer by the same test on haopingFlag, so the two must change together.
    if (kind == Choice::CharmTooLow)
        goumaiFlag = haopingFlag == 0 ? 1 : 0;
    return kind;
}

Dating::Choice Dating::Select(int32_t num, const Boss& boss)
{
    const Choice::Kind kind = Choose(num, boss);
    if (kind == Choice::CharmTooLow) {
        std::string offer = haopingFlag == 0 ? "\n5星好评可免费解锁" : "\n是否6元增加10000魅力";
        return {kind, "魅力值不足，魅力值需 >= " + TextFormat::G(meiliRequire[static_cast<size_t>(num)]) + offer};
    }
    if (kind == Choice::CountTooLow) {
        // The same num - 1 as in Check. CountTooLow arises only for 1 to 4, which keeps the index
        // inside yongyouName.
        const size_t category = static_cast<size_t>(num - 1);
        return {kind, std::string(yongyouName[category]) + "需 >= " + TextFormat::G(COUNT_NEEDED)};
    }
    return {};
}

Dating::DateResult Dating::Date(int32_t nv, int32_t activity, Boss& boss)
{
    DateResult result;
    // Refused with an empty text before either number can index a table.
    if (nv < 0 || nv >= NV_COUNT || activity < 0 || activity >= ACTIVITY_COUNT)
        return {DateResult::FavourTooLow, std::string(), false, std::string()};
    // A reference, so the changes below go straight into hanganValue.
    int32_t& favour = hanganValue[static_cast<size_t>(nv)];
    int32_t need = haoganRequire[static_cast<size_t>(activity)];
    if (favour < need)
        return {DateResult::FavourTooLow, "好感不足，进行此动作需好感度 >= " + TextFormat::G(need), false, std::string()};
    // Tested after favour and before anything is changed, so neither refusal costs money or
    // favour.
    if (boss.GetMoney() < SITE_FEE) {
        goumaiFlag = 2;
        return {DateResult::NoFee, "现金不足，需支付场地费：10000\n是否6元增加100万现金", false, std::string()};
    }
    // The fee is taken before the roll, so a failed date costs as much as a successful one.
    boss.SetMoney(Money::Sub(boss.GetMoney(), SITE_FEE));

    int32_t step = haoganPlus[static_cast<size_t>(activity)];
    result.success = Random::Range(1, 101) >= SUCCESS_FROM;
    if (result.success) {
        favour = std::min(favour + step, MAX_FAVOUR);
        // Only one talent step can be tried while shangyeID is 0, and it is set before the store
        // is asked, so a talent already at its limit uses up the chance too. A success with favour
        // already at the maximum also enters here.
        if (favour == MAX_FAVOUR && shangyeID == 0) {
            shangyeID = 1;
            const size_t t = static_cast<size_t>(nv);
            const std::string key = SettingsKeys::Tianfu(nv);
            int32_t level = tianfu[t];
            const Settings::Outcome outcome = Settings::Update([&](Settings::Change& change) {
                // Read inside the change rather than from tianfu, which may be older than the
                // store. The captured level also carries the store's value out when the change is
                // refused at the limit.
                level = change.GetInt(key);
                if (level >= tianfulimit[t])
                    return false;
                level += 1;
                change.SetInt(key, level);
                return true;
            });
            // After Saved or Refused, level is what the store holds, so the copy is refreshed in
            // both cases; after Failed the copy stays and no talent text is given.
            if (outcome != Settings::Outcome::Failed) {
                tianfu[t] = level;
                const std::string opening = outcome == Settings::Outcome::Saved ? "恭喜增加天赋，当前\n" : "您的天赋值已满，当前\n";
                result.talentText = opening + std::string(tianfuinfo[t]) + TextFormat::G(tianfu[t]) + "%(/" +
                    TextFormat::G(tianfulimit[t]) + ")\n(每局仅可增加一项天赋)";
            }
        }
    } else {
        // Favour stops at 0: a step of 10 from 5 gives 0, not -5.
        favour = std::max(favour - step, 0);
    }
    return result;
}

std::vector<StoryItem> Dating::DateStory(int32_t nv, int32_t activity, bool success)
{
    size_t a = static_cast<size_t>(std::clamp(activity, 0, ACTIVITY_COUNT - 1));
    StoryItem scene;
    scene.type = 0;
    scene.background = "changjing" + TextFormat::G(static_cast<int64_t>(a) + 1);
    // Companion 2 gives "lihui30" after a success and "lihui31" after a failure. The second scene
    // copies this portrait and the background, so only the text changes between them.
    scene.peaple = "lihui" + TextFormat::G(nv + 1) + (success ? "0" : "1");
    StoryItem words = scene;
    StoryItem outcome = scene;
    words.textList = {std::string(DateWords(activity, success))};
    // The nominal step, also where favour stopped at 100 or 0.
    outcome.textList = {(success ? "约会成功，好感度+" : "约会失败，好感度-") + TextFormat::G(haoganPlus[a])};
    return {words, outcome};
}

std::string_view Dating::DateWords(int32_t activity, bool success)
{
    const size_t a = static_cast<size_t>(std::clamp(activity, 0, ACTIVITY_COUNT - 1));
    const auto& lines = success ? chenggong[a] : shibai[a];
    return lines[static_cast<size_t>(Random::Range(0, 3))];
}

// Each number works once. 2, 3 and 6 only return their kind and leave the effect to the caller;
// any other valid number pays BONUS_MONEY here.
Dating::Bonus Dating::UseBonus(int32_t num, Boss& boss)
{
    if (num < 1 || num > VIDEO_COUNT || videoUsed[static_cast<size_t>(num - 1)])
        return Bonus::None;
    Bonus bonus = Bonus::Money;
    if (num == 2)
        bonus = Bonus::Ad1;
    else if (num == 3)
        bonus = Bonus::Ad2;
    else if (num == 6)
        bonus = Bonus::Ad;
    if (bonus == Bonus::Money)
        boss.SetMoney(Money::Add(boss.GetMoney(), BONUS_MONEY));
    videoUsed[static_cast<size_t>(num - 1)] = true;
    videoCnt += 1;
    if (videoCnt >= VIDEO_COUNT)
        videoFlag = false;
    return bonus;
}

namespace {

// Times are floored before they are subtracted, so a wait from 10.9 to 12.1 counts as 2 seconds.
int64_t WholeSeconds(double now) { return static_cast<int64_t>(std::floor(now)); }

} // namespace

void Dating::StartRateUsWait(double now)
{
    isInHaoping = true;
    backgroudTime = WholeSeconds(now);
}

void Dating::OnPause(double now)
{
    // Restarts the count begun by StartRateUsWait, so that OnResume measures the time since the
    // pause and not since the request.
    if (isInHaoping)
        backgroudTime = WholeSeconds(now);
}

bool Dating::OnResume(double now)
{
    if (!isInHaoping)
        return false;
    // Cleared whatever the result, so a player who returns too early needs a new StartRateUsWait.
    isInHaoping = false;
    // Strictly more: a wait of exactly RATING_SECONDS does not count.
    return WholeSeconds(now) - backgroudTime > RATING_SECONDS;
}

// Returns whether the store saved the unlock. haopingState is set either way, while haopingFlag
// keeps its value until ReadHaopingFlag runs again.
bool Dating::GrantUnlock()
{
    haopingState = 1;
    isInHaoping = false;
    return Settings::Update([](Settings::Change& change) {
        change.SetInt(SettingsKeys::HAOPING_FLAG, 1);
        return true;
    }) == Settings::Outcome::Saved;
}

} // namespace velto
