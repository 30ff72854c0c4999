#include "platform/automation/SessionRecorder.h"

#include "platform/compat/FloatChars.h"
#include "platform/scene/Key.h"
#include "platform/services/Clock.h"
#include "platform/services/Context.h"
#include "platform/services/HttpScript.h"
#include "platform/services/Settings.h"
#include "platform/services/SettingsSchema.h"
#include "platform/services/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velto {

namespace {

// The wall clock is stepped when it has drifted this far from the real one.
constexpr double DRIFT = 0.05;
constexpr double DAY = 24 * 60 * 60;

const char* PhaseName(PointerPhase phase)
{
    switch (phase) {
    case PointerPhase::Down: return "down";
    case PointerPhase::Move: return "move";
    case PointerPhase::Up: return "up";
    case PointerPhase::Cancel: return "cancel";
    }
    return "up";
}

constexpr const char* DIGITS = "0123456789abcdef";

// Appends text to out as a JSON string, as the JSON library writes one (and the replay reads it):
// quotes, backslashes and control characters escaped, everything else as it is. Text that is not
// UTF-8 leaves out as it was and returns false; with lossy, each byte that is not is written as
// U+FFFD instead.
bool JsonString(std::string& out, std::string_view text, bool lossy)
{
    std::string quoted = "\"";
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '"': quoted += "\\\""; break;
            case '\\': quoted += "\\\\"; break;
            case '\b': quoted += "\\b"; break;
            case '\f': quoted += "\\f"; break;
            case '\n': quoted += "\\n"; break;
            case '\r': quoted += "\\r"; break;
            case '\t': quoted += "\\t"; break;
            default:
                if (c < 0x20)
                    quoted.append("\\u00").append(1, DIGITS[c >> 4]).append(1, DIGITS[c & 15]);
                else
                    quoted += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // A sequence of 2 to 4 bytes, its second byte in a narrower range after E0, ED, F0 and F4
        // (no overlong forms, surrogates or code points past U+10FFFF).
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        }
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            valid = b >= (k == 1 ? low : 0x80) && b <= (k == 1 ? high : 0xBF);
        }
        if (valid) {
            quoted.append(text.substr(i, length));
            i += length;
        } else if (lossy) {
            quoted += "\xEF\xBF\xBD";
            ++i;
        } else {
            return false;
        }
    }
    out += quoted;
    out += '"';
    return true;
}

} // namespace

SessionRecorder::SessionRecorder(Runtime& runtime, TextSink out, std::string what) : mRuntime(runtime), mOut(out), mWhat(std::move(what))
{
    mRuntime.onInput = [this](std::vector<Runtime::InputEvent>& events, const std::vector<bool>& pauses) { TakeInput(events, pauses); };
    Context::Scope scope(mRuntime.GetContext());
    HttpScript::SetObserver([this](const HttpRequest& request) { TakeAnswer(request); });
}

SessionRecorder::~SessionRecorder()
{
    mRuntime.onInput = nullptr;
    Context::Scope scope(mRuntime.GetContext());
    HttpScript::SetObserver(nullptr);
}

double SessionRecorder::ClockStep(double seconds, std::string& text)
{
    char written[48];
    text.assign(written, FloatChars::Fixed(written, written + sizeof written, seconds, 3).ptr);
    double read = 0;
    FloatChars::Parse(text.data(), text.data() + text.size(), read);
    return read;
}

void SessionRecorder::Begin(const std::string& firstScreen, double realWall)
{
    Context::Scope scope(mRuntime.GetContext());
    mFirstScreen = firstScreen;
    Line("# A velto session recorded " + mWhat + ", " + TextFormat::Utc(realWall) + ".");
    Line("# It plays again with: velto --headless --data-dir AN-EMPTY-FOLDER --script THIS-FILE (and the");
    Line("# session's --config, if it had one); it prints what the session printed.");
    // The store as the session found it, key by key, as stored (a value out of its range too).
    if (SettingsBackend* store = Settings::Installed())
        for (const SettingKey& key : SettingsSchema::All())
            Line("setting " + std::string(key.name) + " " + TextFormat::G(store->GetInt(key.name, 0)));
    // The game's clock keeps the real time of day; the replay's starts on the same day as this one.
    mDayOffset = std::floor((realWall - Clock::WallNow()) / DAY) * DAY;
    mBegun = true;
    mOut.Flush();
}

double SessionRecorder::FrameLength(double realSeconds)
{
    if (std::exchange(mFirstLength, false))
        return Runtime::FRAME;
    mLag += std::max(realSeconds, 0.0);
    const double frames = std::max(0.0, std::round(mLag / Runtime::FRAME));
    const double length = frames * Runtime::FRAME;
    mLag -= length;
    return length;
}

void SessionRecorder::BeforeFrame(double realWall, double length)
{
    mLength = length;
    if (!mBegun)
        return;
    Context::Scope scope(mRuntime.GetContext());
    // The frame moves the game's clock on by its length as it begins.
    double drift = realWall - mDayOffset - (Clock::WallNow() + length);
    // A clock line moves the clock a day at most.
    while (std::abs(drift) >= DRIFT) {
        std::string text;
        const double step = ClockStep(std::clamp(drift, -DAY, DAY), text);
        Clock::AdvanceWall(step);
        mBefore.push_back("clock " + text);
        drift -= step;
    }
}

void SessionRecorder::TakeInput(std::vector<Runtime::InputEvent>& events, const std::vector<bool>& pauses)
{
    for (Runtime::InputEvent& e : events) {
        if (e.isKey) {
            mEvents.push_back("event key " + std::string(KeyNames::Of(e.key)));
            continue;
        }
        // Whole canvas pixels, which the script's numbers give back exactly.
        PointerEvent& p = e.pointer;
        Vec2 pixels = PixelsFromCanvas(p.position);
        const float x = std::round(pixels.x), y = std::round(pixels.y);
        p.position = CanvasFromPixels(x, y);
        const std::string at = " " + TextFormat::G(static_cast<int64_t>(x)) + " " + TextFormat::G(static_cast<int64_t>(y));
        if (p.source == PointerSource::Mouse) {
            if (p.phase == PointerPhase::Move && !mMouseHeld)
                continue; // works nothing
            mMouseHeld = p.phase == PointerPhase::Down || (mMouseHeld && p.phase == PointerPhase::Move);
            mEvents.push_back(std::string("event pointer ") + PhaseName(p.phase) + at);
        } else {
            mEvents.push_back("event touch " + TextFormat::G(p.finger) + " " + PhaseName(p.phase) + at);
        }
    }
    for (bool paused : pauses)
        mEvents.push_back(paused ? "event pause" : "event resume");
    // One key, or one pause or return, alone in its frame: the command that does just that.
    mAlone.clear();
    if (mEvents.size() == 1) {
        const std::string& only = mEvents.front();
        if (only.rfind("event key ", 0) == 0)
            mAlone = only.substr(6);
        else if (only == "event pause" || only == "event resume")
            mAlone = only.substr(6);
    }
}

void SessionRecorder::TakeAnswer(const HttpRequest& request)
{
    mBefore.push_back("answer " + AnswerLine(request.Url(), request.Status(), request.Error(), request.Body()));
}

std::string SessionRecorder::AnswerLine(std::string_view url, long status, std::string_view error, std::string_view body)
{
    // The keys in the order of their names, as the JSON library writes an object.
    std::string line = "{";
    if (!JsonString(line.append("\"body\":"), body, false)) {
        // Not text: the bytes in hexadecimal.
        line = "{\"bodyHex\":\"";
        for (unsigned char c : body) {
            line += DIGITS[c >> 4];
            line += DIGITS[c & 15];
        }
        line += '"';
    }
    JsonString(line.append(",\"error\":"), error, true);
    line.append(",\"status\":").append(std::to_string(status));
    JsonString(line.append(",\"url\":"), url, true);
    return line + "}";
}

void SessionRecorder::AfterFrame()
{
    if (!mBegun)
        return;
    if (!mStarted) {
        // The first frame is the start line's: what comes before it reaches that frame.
        for (const std::string& l : mBefore)
            Line(l);
        for (const std::string& l : mEvents)
            Line(l);
        Line("start " + mFirstScreen + " " + std::to_string(mRuntime.Seed()));
        mStarted = true;
    } else if (mBefore.empty() && mEvents.empty()) {
        // Another frame of the run, or the first of a run of another length.
        if (mIdle > 0 && mLength != mIdleLength)
            Flush();
        mIdleLength = mLength;
        ++mIdle;
        return;
    } else {
        Flush();
        for (const std::string& l : mBefore)
            Line(l);
        if (!mAlone.empty() && mLength == Runtime::FRAME) {
            Line(mAlone); // runs this frame
        } else {
            for (const std::string& l : mEvents)
                Line(l);
            // This frame runs with the next frames line.
            mIdle = 1;
            mIdleLength = mLength;
        }
    }
    mBefore.clear();
    mEvents.clear();
    mAlone.clear();
    mOut.Flush();
}

void SessionRecorder::Flush()
{
    // frames takes at most a day of them, and of time.
    while (mIdle > 0) {
        long n = std::min(mIdle, static_cast<long>(DAY * 60));
        if (mIdleLength > 0)
            n = std::min(n, std::max(1L, static_cast<long>(DAY / mIdleLength)));
        std::string line = "frames " + std::to_string(n);
        if (mIdleLength != Runtime::FRAME) {
            char length[40];
            auto written = FloatChars::Shortest(length, length + sizeof length, mIdleLength, std::chars_format::fixed);
            line += " " + std::string(length, written.ptr);
        }
        Line(line);
        mIdle -= n;
    }
    mOut.Flush();
}

void SessionRecorder::Line(const std::string& text) { mOut << text << '\n'; }

} // namespace velto
