#include "platform/automation/SessionRecorder.h"

#include "platform/compat/FloatChars.h"
#include "platform/scene/Key.h"
#include "platform/services/Clock.h"
#include "platform/services/Context.h"
#include "platform/services/HttpScript.h"
#include "platform/services/Settings.h"
#include "platform/services/SettingsSchema.h"
#include "platform/services/TextFormat.h"

#include <nlohmann/json.hpp>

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
    nlohmann::json answer = {{"url", request.Url()}, {"status", request.Status()}, {"error", request.Error()}};
    std::string line;
    try {
        answer["body"] = request.Body();
        line = answer.dump();
    } catch (const nlohmann::json::exception&) {
        // Not text: the bytes in hexadecimal.
        static const char* DIGITS = "0123456789abcdef";
        std::string hex;
        for (unsigned char c : request.Body()) {
            hex += DIGITS[c >> 4];
            hex += DIGITS[c & 15];
        }
        answer.erase("body");
        answer["bodyHex"] = hex;
        line = answer.dump();
    }
    mBefore.push_back("answer " + line);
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
