#pragma once

#include "platform/scene/Runtime.h"
#include "platform/services/TextSink.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

class HttpRequest;

// Writes a running session down as a script that plays it again: `velto --headless --script FILE`
// prints what the session printed (its transcript). In order: comments on where and when it was
// made; the store's values as the session found them (setting); the wall clock's time of day
// (clock); then, frame by frame, what the session took in — pointer events at whole canvas pixels,
// keys, the application going to the background and back, the network's answers, the steps of the
// wall clock — with the frames between them, the first frame being its start line (the first
// screen and the seed).
//
// The session's frames are whole frames of Runtime::FRAME long, or none (FrameLength makes them
// from the real time that passed), which a script's frames command says exactly; its wall clock is
// a virtual one that BeforeFrame keeps with the real one. Moving the mouse with no button held is
// left out: it works nothing.
class SessionRecorder {
public:
    // what: where the session runs, for the comments ("in the window").
    SessionRecorder(Runtime& runtime, TextSink out, std::string what);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Before the first screen loads: the comments, the store's values, the time of day. realWall:
    // the real wall clock (seconds since the epoch), which the game's follows from here on.
    void Begin(const std::string& firstScreen, double realWall);
    // The length of the next frame, in seconds of game time, for a session whose last frame began
    // realSeconds ago: a whole number of Runtime::FRAME (none for a frame that comes before one is
    // due), so the game's time stays within half a frame of the real time. The first frame is one
    // frame long, as a replay's start runs it.
    double FrameLength(double realSeconds);
    // Before each frame, with its length: steps the game's wall clock to the real one when the two
    // have drifted a twentieth of a second apart (the clock line says by how much).
    void BeforeFrame(double realWall, double length);
    // After each frame: writes what it took in, or counts it among the frames between.
    void AfterFrame();
    // Writes the frames not written yet: the recording then plays the session up to its last frame.
    void Flush();

    // The step of the wall clock as a clock line writes it, and as the replay will read it.
    static double ClockStep(double seconds, std::string& text);
    // A network answer as its answer line writes it: one JSON object of the url, the status, the
    // error and the body, or the body's bytes in hexadecimal (bodyHex) when it is not UTF-8 text.
    static std::string AnswerLine(std::string_view url, long status, std::string_view error, std::string_view body);

private:
    void TakeInput(std::vector<Runtime::InputEvent>& events, const std::vector<bool>& pauses);
    void TakeAnswer(const HttpRequest& request);
    void Line(const std::string& text);

    Runtime& mRuntime;
    TextSink mOut;
    std::string mWhat;
    std::string mFirstScreen;
    double mDayOffset = 0;       // whole days between the real clock and the game's
    bool mBegun = false;
    bool mStarted = false;       // the start line is written
    bool mMouseHeld = false;
    long mIdle = 0;              // frames run that no line has said yet, each mIdleLength long
    double mIdleLength = 0;
    double mLength = 0;          // this frame's
    double mLag = 0;             // the real time that passed less the game time that did
    bool mFirstLength = true;
    std::vector<std::string> mBefore; // this frame's clock steps and answers: said before it
    std::vector<std::string> mEvents; // this frame's input, as event lines
    std::string mAlone;          // this frame's input when it is one key or one pause: that command
};

} // namespace velto
