#pragma once

#include "lifestyle/StoryItem.h"
#include "model/SettingsKeys.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

class Boss;

// The dating menu's rules and what it keeps for one life: the six secretaries and what each
// demands, the dates with their fee, dice and favour steps, the one talent gain of a life, the
// rate-us unlock and the six once-a-life bonus buttons. Plain code that the screen component
// (yuehuiMenu) and the balance bot both play through; it reads and writes the ledger and the
// settings store, and draws from the game's one random source.
class Dating {
public:
    static constexpr int32_t NV_COUNT = 6;
    static constexpr int32_t ACTIVITY_COUNT = 5;
    static constexpr int32_t VIDEO_COUNT = 6;
    // Every date costs this site fee.
    static constexpr int32_t SITE_FEE = 10000;
    // What a money bonus button gives.
    static constexpr int32_t BONUS_MONEY = 10000;
    // Favour runs from 0 to this; the first date of a life that leaves a secretary here gains a talent.
    static constexpr int32_t MAX_FAVOUR = 100;
    // A date succeeds when a draw from 1 to 100 is at least this (70 chances in 100).
    static constexpr int32_t SUCCESS_FROM = 31;
    // The owned count secretaries 1 to 4 demand of their category.
    static constexpr int32_t COUNT_NEEDED = 20;
    // Away longer than this many whole seconds after the rate-us offer counts as having rated.
    static constexpr int64_t RATING_SECONDS = 4;

    static const std::array<std::string_view, NV_COUNT> NAME;
    static constexpr std::array<int32_t, NV_COUNT> meiliRequire = {0, 1000, 5000, 10000, 50000, 100000};
    static constexpr std::array<int32_t, ACTIVITY_COUNT> haoganRequire = {0, 10, 20, 40, 70};
    static constexpr std::array<int32_t, ACTIVITY_COUNT> haoganPlus = {1, 2, 3, 4, 5};
    static const std::array<std::string_view, NV_COUNT> tianfuinfo;
    static constexpr std::array<int32_t, NV_COUNT> tianfulimit = SettingsKeys::TIANFU_LIMIT;
    // Owned-count labels and their consumption pages, in talent order (travel, luxury, cars, housing).
    static const std::array<std::string_view, 4> yongyouName;
    static constexpr std::array<int32_t, 4> siteChange = {0, 3, 1, 2};
    // What she says after a date, by activity: three of each, one drawn.
    static const std::array<std::array<std::string_view, 3>, ACTIVITY_COUNT> chenggong;
    static const std::array<std::array<std::string_view, 3>, ACTIVITY_COUNT> shibai;

    // Favour of each secretary; 0 at the start of every life.
    std::array<int32_t, NV_COUNT> hanganValue {};
    // 1 once this life's talent attempt has been spent.
    int32_t shangyeID = 0;
    // 1 after the rate-us unlock of this life.
    int32_t haopingState = 0;
    // "haopingFlag" as it stood when the menu was created.
    int32_t haopingFlag = 0;
    // Which offer the purchase dialog shows: 0 charm for money, 1 the rate-us unlock, 2 cash for money.
    int32_t goumaiFlag = 1;
    // Working copies of "tianfu0" to "tianfu5".
    std::array<int32_t, NV_COUNT> tianfu {};
    // Bonus buttons: false once all six are used; how many are used; which.
    bool videoFlag = true;
    int32_t videoCnt = 0;
    std::array<bool, VIDEO_COUNT> videoUsed {};
    // A rate-us unlock is pending, since backgroudTime (whole seconds of the wall clock).
    bool isInHaoping = false;
    int64_t backgroudTime = 0;

    // Reads "haopingFlag" (when the menu is created).
    void ReadHaopingFlag();
    // Reads the six talents (before the menu's first frame).
    void ReadTalents();

    // Every secretary can be chosen without checks for the rest of the life.
    bool Unlocked() const { return haopingFlag == 0 && haopingState == 1; }

    struct Choice {
        enum Kind { Chosen, CharmTooLow, CountTooLow } kind = Chosen;
        // The purchase dialog's text (charm too low) or the tips text (count too low).
        std::string text;
    };
    // The checks for choosing secretary num, in order: the first is always free, then the charm
    // (which sets goumaiFlag to the offer the dialog makes), then the owned count of her category.
    Choice Select(int32_t num, const Boss& boss);
    // The same checks with the same offer set, without the texts (for players without a screen).
    Choice::Kind Choose(int32_t num, const Boss& boss);
    // Which of those checks fails, without the texts or the offer (for players without a screen).
    Choice::Kind Check(int32_t num, const Boss& boss) const;

    struct DateResult {
        enum Kind { FavourTooLow, NoFee, Done } kind = Done;
        // The tips text (favour too low) or the purchase dialog's text (no fee).
        std::string text;
        bool success = false;
        // The talent message, when this date spent the life's talent attempt; else empty. Empty
        // too when the store refused the talent: the player has been told that instead.
        std::string talentText;
    };
    // Secretary nv on activity: favour need, fee, the dice, the favour step (kept within 0 to
    // 100) and, the first time in a life that a success leaves her at 100, her talent: raised by
    // one against the level the store holds (unless that is at its limit) in one change of the
    // store, and the copy in tianfu is the store's level afterwards.
    DateResult Date(int32_t nv, int32_t activity, Boss& boss);

    // The two scenes after a date: what she says (one of three, drawn now) and the favour change.
    static std::vector<StoryItem> DateStory(int32_t nv, int32_t activity, bool success);
    // What she says after a date: one of the activity's three lines, drawn now (DateStory draws
    // its first scene's words with this).
    static std::string_view DateWords(int32_t activity, bool success);

    enum class Bonus { None, Money, Ad, Ad1, Ad2 };
    // Bonus button num (1-6): money buttons pay at once; an ad button says which ad manager to
    // ask. None for a number outside 1 to 6 or a button already used this life.
    Bonus UseBonus(int32_t num, Boss& boss);

    // The player left to rate the game (the unlock offer's OK) at now (wall-clock seconds).
    void StartRateUsWait(double now);
    // The application went to the background at now.
    void OnPause(double now);
    // The application came back at now: true when a pending wait lasted more than RATING_SECONDS
    // whole seconds (the caller then grants the unlock); either way the wait is over.
    bool OnResume(double now);
    // The unlock of this life: every secretary free of checks, and "haopingFlag" written for good;
    // false when the store refused to keep it (the player has been told; the unlock of this life
    // stands).
    bool GrantUnlock();
};

} // namespace velto
