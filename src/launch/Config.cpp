#include "launch/Config.h"

#include "launch/LaunchConfig.h"
#include "model/Constant.h"
#include "platform/scene/Gui.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/services/AppConfig.h"
#include "platform/services/Http.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformInfo.h"
#include "platform/services/TextFile.h"
#include "platform/services/TextFormat.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>

namespace velto {

VELTO_COMPONENT(Config);

ContextValue<int64_t> Config::IS_REAL;
ContextValue<std::string> Config::PRODUCT_ID {std::string(Constant::PRODUCT_LIST_ITEM[1])};
ContextValue<int64_t> Config::OPEN_COUNT;
ContextValue<std::string> Config::OPEN_URL;

namespace {

constexpr int32_t BUILD_NUMBER = 1;
constexpr float RETRY_SECONDS = 1;
constexpr float WATCHDOG_SECONDS = 5;
// An answer is a few dozen bytes; a switch that sends more is not one.
constexpr size_t MAX_ANSWER_BYTES = 64 * 1024;

// A whole number as the switch writes it: a JSON number without fraction or exponent that fits
// 64 bits. Fractions, exponents, strings, booleans and null are not.
std::optional<int64_t> WholeNumber(const nlohmann::json& value)
{
    if (value.is_number_unsigned()) {
        uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        return static_cast<int64_t>(v);
    }
    if (value.is_number_integer())
        return value.get<int64_t>();
    return std::nullopt;
}

// A string, or null read as empty; nullopt for anything else.
std::optional<std::string> StringOrNull(const nlohmann::json& value)
{
    if (value.is_null())
        return std::string();
    if (value.is_string())
        return value.get<std::string>();
    return std::nullopt;
}

} // namespace

Config::~Config()
{
    // The attempts hold mLock across their waits; they end before the lock itself goes.
    StopAllRoutines();
}

void Config::Start()
{
    StartRoutine(GetSplash(AppConfig::GetString(LaunchConfig::SWITCH_URL1)));
    StartRoutine(GetSplash(AppConfig::GetString(LaunchConfig::SWITCH_URL2)));
    StartRoutine(WatchDog());
}

void Config::Update()
{
    if (_isSpashed && *IS_REAL != 1 && *IS_REAL != 2)
        Scene::Current().LoadScreen("Launcher");
}

void Config::OnGUI()
{
    if (!isTimeout)
        return;
    GuiStyle style;
    style.fontSize = 50;
    style.color = {255, 255, 255, 255};
    Gui::Label(100, 960, 1080, 200, NETWORK_FAILURE_TEXT, style);
}

void Config::Log(const std::string& msg)
{
    if (PlatformInfo::Identity() != PlatformId::Ios)
        velto::Log::Write(msg);
}

Routine Config::GetSplash(std::string url)
{
    Log("GetSplash");
    const int32_t build = BUILD_NUMBER;
    const std::string requestUrl =
        TextFormat::Format("{0}?bundleid={1}&build={2}", {url, AppConfig::GetString(LaunchConfig::BUNDLE_ID), static_cast<int64_t>(build)});
    Http::Options options;
    options.timeoutSeconds = AppConfig::GetDouble(LaunchConfig::SWITCH_TIMEOUT_SECONDS, 10);
    if (auto* runtime = Runtime::CurrentOrNull())
        options.caBundle = LaunchConfig::SwitchCaBundle(runtime->DataDir());
    options.maxBodyBytes = MAX_ANSWER_BYTES;
    auto request = Http::Get(requestUrl, options);
    co_await WaitFor(request);

    std::unique_lock lock(mLock);
    if (_isSpashed) {
        Log("Already Get The Point return");
        co_return;
    }
    if (!request->Error().empty()) {
        Log("GetSplash Error " + request->Error());
        co_await WaitForSeconds {RETRY_SECONDS};
        StartRoutine(GetSplash(url));
        co_return;
    }
    switch (TakeAnswer(request->Body())) {
    case Answer::Retry:
        co_await WaitForSeconds {RETRY_SECONDS};
        StartRoutine(GetSplash(url));
        co_return;
    case Answer::Ended:
        co_return;
    case Answer::Accepted:
        _isSpashed = true;
        co_return;
    }
}

Config::Answer Config::TakeAnswer(const std::string& body)
{
    // The whole body is the answer: a NUL or anything after the object makes it none.
    nlohmann::json answer = TextFile::ParseJsonOrDiscarded(body);
    if (body.empty() || !answer.is_object()) {
        Log("GetSplash Error Resp is null");
        return Answer::Retry;
    }

    // From here a missing key or a value of the wrong kind ends the attempt where it stands:
    // the values read before it are kept, the answer is not accepted, and no attempt follows.
    auto errorCode = answer.contains("errorCode") ? WholeNumber(answer["errorCode"]) : std::nullopt;
    if (!errorCode)
        return Answer::Ended;
    if (*errorCode != 0) {
        Log("GetSplash Error errorCode is " + TextFormat::G(*errorCode));
        return Answer::Retry;
    }
    auto isReal = answer.contains("isReal") ? WholeNumber(answer["isReal"]) : std::nullopt;
    if (!isReal)
        return Answer::Ended;
    *IS_REAL = *isReal;
    auto count = answer.contains("count") ? WholeNumber(answer["count"]) : std::nullopt;
    if (!count)
        return Answer::Ended;
    *OPEN_COUNT = *count;
    auto openUrl = answer.contains("url") ? StringOrNull(answer["url"]) : std::nullopt;
    if (!openUrl)
        return Answer::Ended;
    *OPEN_URL = *openUrl;
    if (answer.contains("productId")) {
        auto productId = StringOrNull(answer["productId"]);
        if (!productId)
            return Answer::Ended;
        *PRODUCT_ID = *productId;
    }
    return Answer::Accepted;
}

Routine Config::WatchDog()
{
    co_await WaitForSeconds {WATCHDOG_SECONDS};
    if (!_isSpashed)
        isTimeout = true;
}

} // namespace velto
