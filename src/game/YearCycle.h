#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velto {

// The rules of one life from age 20 to the last age, without a screen: the yearly step with the
// market draw and its headlines, the ten-year verdict, the age-70 talent, the end-of-life sequence
// and the summary's best result. The game screen (MainMenu) is one of these and shows what each
// step did; the balance bot plays whole lives through the same code.
class YearCycle {
public:
    // Current age; 19 until the first yearly step has run.
    int32_t ageNum = 19;
    // Last age of this life.
    int32_t ageMax = 70;
    // The starting money quoted in the texts and judged by the ten-year report: 10000 plus
    // "chushiCoin" (without the starting-money talent).
    int32_t jinbiStart = 10000;
    // Copies of the settings of the same names, taken before the first step and kept for the life.
    int32_t haopingFlag = 0;
    int32_t zhuanshiNum = 0;
    int32_t tuixiuAge = 0;
    int32_t chushiCoin = 0;
    // Position in the end-of-life sequence: 0 offer not yet shown, 1 offer shown, 2 rate-us shown.
    int32_t gameState = 0;
    // This year's headline text.
    std::string info = "今年物价平稳！";

    // Base price of each goods; never changed.
    std::array<int32_t, 8> Price = {20000, 50000, 5000, 500, 3000, 100, 1000, 10000};
    // This year's market state of each goods: 3 boom, -1 crash, 0-2 steady (0 when not offered).
    std::array<int32_t, 8> Hangqing {};
    // Boom and crash headlines of each goods.
    static const std::array<std::string_view, 8> Zhang;
    static const std::array<std::string_view, 8> Die;

    // What a run of the yearly step did.
    enum class Stage {
        Year,    // a normal year: the market moved and the age went up by one
        Offer,   // the last age: the last offer is shown
        RateUs,  // the rate-us prompt is shown
        Summary, // the life is over: the summary is shown
    };

    // The four endings of the ten-year report, judged on total assets ÷ starting money.
    enum class Verdict {
        BigGrowth,   // more than 10 times
        SmallGrowth, // more than once
        Ruin,        // below a tenth
        MildLoss,    // anything else
    };
    static constexpr int VERDICT_COUNT = 4;

    // The summary's figures: the best of earlier lives (0 for none) and this life's total assets.
    struct Summary {
        int32_t best = 0;
        int32_t total = 0;
        // This life beat every earlier one.
        bool IsRecord() const { return total > best; }
    };

    // A new life: the ledger, the warehouse and the stock holdings are reset, in that order, and the
    // market history (MarketHistory) emptied.
    static void ResetLife();
    // Reads the copies of "zhuanshiNum", "tuixiuAge", "chushiCoin" and "haopingFlag" and sets the
    // starting money and the last age from them (before the first step).
    void ReadProfile();

    // The first half of the yearly step: the age-70 talent, then either one stage of the
    // end-of-life sequence or the market of a normal year, the age and the headlines. A normal
    // year must be finished with EndYear() once its texts are shown, so that the ten-year report
    // judges the stocks at last year's prices. A normal year's market is kept in MarketHistory.
    Stage Advance();
    // The last action of a normal year: the stock prices move, and are kept in MarketHistory.
    static void EndYear();
    // Whether this age's year shows a ten-year report (every tenth year after the start).
    bool IsReportYear() const { return ageNum != 20 && ageNum % 10 == 0; }

    // The ending of the report for total assets against the starting money.
    static Verdict Judge(int32_t total, int32_t start);
    // The report's ending text of a verdict.
    static std::string_view VerdictEnding(Verdict verdict);
    // The total assets now and their verdict against this life's starting money.
    Verdict TenYearVerdict(int32_t& total) const;

    // The last offer taken: five more years (LifeExtension has the offers' numbers).
    void AddOfferYears();
    enum class Payment {
        Paid,   // 5 diamonds fewer in the store, five more years
        TooFew, // the store holds fewer than 5: nothing changed
        Failed, // the store refused the change: nothing changed (the player has been told)
    };
    // The last offer paid with diamonds, in one change of the store against the balance it holds
    // now (another window may have spent some since the life began): 5 diamonds and five more
    // years. The copy zhuanshiNum is the store's balance afterwards.
    Payment PayOffer();
    // The rate-us reward: two more years for this life, and "haopingFlag" kept for every later
    // life; false when the store refused to keep it (the player has been told; the years stand).
    bool GrantRateUs();

    // The best result as the store holds it and this life's total assets; the larger is kept as
    // the best, in one change of the store, so that a best another process kept meanwhile is never
    // lowered. (A store that refuses has told the player; the figures are shown all the same.)
    Summary Summarise();

    // Draws this year's market, fills the warehouse's market list and Hangqing; returns the price
    // of each goods, 0 for the three not offered.
    std::array<int32_t, 8> ShichangUpdate();

private:
    // The talent pays at the age of 70 itself, not at the last age.
    void ApplyAge70Talent() const;
    // This year's headlines from Hangqing, or the calm-year text.
    void ComposeInfo();
};

} // namespace velto
