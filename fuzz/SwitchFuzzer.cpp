// The start-up switch's answer handling on arbitrary bytes: the bytes are the body of a successful
// request, handled as the splash screen's attempt handles it (Config::TakeAnswer). Whatever the
// body, the handling ends in another attempt, the end of the endpoint's attempts or an accepted
// answer, and an accepted answer is exactly what the body says.
#include "FuzzSupport.h"
#include "JsonCheck.h"

#include "launch/Config.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace velto;
using namespace velto::fuzz;

namespace {

const std::string UNSET = "\x01unset";

// The whole number the switch meant, or false.
bool Whole(const nlohmann::json& answer, const char* key, int64_t& out)
{
    if (!answer.contains(key))
        return false;
    const auto& v = answer[key];
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        return false;
    if (!v.is_number_integer())
        return false;
    out = v.get<int64_t>();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    *Config::IS_REAL = -7;
    *Config::OPEN_COUNT = -7;
    *Config::OPEN_URL = UNSET;
    *Config::PRODUCT_ID = UNSET;

    const Config::Answer outcome = Config::TakeAnswer(body);

    // Whether the body is JSON at all is judged by a check of our own, not by the library the game
    // reads it with (which once took a NUL byte for the end of the text); the library only reads
    // the values of a body that passed.
    const nlohmann::json answer =
        JsonCheck::MayBeJson(body) ? nlohmann::json::parse(body, nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
    const bool object = !body.empty() && answer.is_object();
    int64_t errorCode = 0, isReal = 0, count = 0;
    const bool hasErrorCode = object && Whole(answer, "errorCode", errorCode);
    switch (outcome) {
    case Config::Answer::Retry:
        if (object && !(hasErrorCode && errorCode != 0))
            FuzzSupport::Fail("an answer with errorCode 0, or without a whole errorCode, is retried");
        break;
    case Config::Answer::Ended:
        if (!object || (hasErrorCode && errorCode != 0))
            FuzzSupport::Fail("an answer that is no object, or has an errorCode other than 0, ended the attempts");
        break;
    case Config::Answer::Accepted: {
        if (!object || !hasErrorCode || errorCode != 0)
            FuzzSupport::Fail("an answer without errorCode 0 was accepted");
        if (!Whole(answer, "isReal", isReal) || *Config::IS_REAL != isReal)
            FuzzSupport::Fail("the accepted isReal is not the answer's");
        if (!Whole(answer, "count", count) || *Config::OPEN_COUNT != count)
            FuzzSupport::Fail("the accepted count is not the answer's");
        const auto& url = answer["url"];
        if (*Config::OPEN_URL != (url.is_string() ? url.get<std::string>() : std::string()))
            FuzzSupport::Fail("the accepted url is not the answer's");
        if (answer.contains("productId")) {
            const auto& product = answer["productId"];
            if (*Config::PRODUCT_ID != (product.is_string() ? product.get<std::string>() : std::string()))
                FuzzSupport::Fail("the accepted productId is not the answer's");
        } else if (*Config::PRODUCT_ID != UNSET) {
            FuzzSupport::Fail("an answer without productId changed it");
        }
        break;
    }
    }
    return 0;
}
