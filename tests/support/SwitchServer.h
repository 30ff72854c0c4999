#pragma once

// A real velto-switch on loopback for the tests: started as its own process with an answer file
// and test modes, on a free port, with a certificate made for the test; stopped when it goes.
#include "support/RunVelto.h"
#include "support/TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velto::test {

// A self-signed certificate (its own CA) for localhost and 127.0.0.1, made once per process with
// the openssl tool; another call with another name makes another, unrelated certificate.
struct TestCertificate {
    std::filesystem::path cert;
    std::filesystem::path key;
    static const TestCertificate& Get(const std::string& name = "switch");
};

class SwitchServer {
public:
    // answer: the answer file's text; flags: velto-switch's test modes ("--delay", "7" …).
    explicit SwitchServer(const std::string& answer, const std::vector<std::string>& flags = {},
        const TestCertificate& certificate = TestCertificate::Get());
    ~SwitchServer();
    SwitchServer(const SwitchServer&) = delete;
    SwitchServer& operator=(const SwitchServer&) = delete;

    int Port() const { return mPort; }
    int Pid() const { return mPid; }
    // Sends SIGTERM and waits for the server to exit: the seconds it took, or -1 when it had not
    // exited after `patience` seconds (it is then killed).
    double Stop(double patience = 10);
    // The server's peak resident memory so far (VmHWM), in bytes; 0 when it cannot be read.
    long long PeakMemory() const;
    // The folder the server's files (its answer, log and stderr) are in.
    const std::filesystem::path& Dir() const { return mDir.Path(); }
    // https://127.0.0.1:PORT/velto.php (or with localhost as the host).
    std::string Url(const std::string& host = "127.0.0.1") const;
    // The request log the server has written so far.
    std::string RequestLog() const;
    // The server logs a request once its answer has gone out, so a client may hold the answer
    // before the line is written: waits (up to a few seconds) until the log holds text, and
    // says whether it did.
    bool Logged(const std::string& text) const;

private:
    TempDir mDir {"velto-switch"};
    int mPid = -1;
    int mPort = 0;
};

// Plays tests/scripts/scriptName with the velto executable, headless from the splash screen, seed 7,
// its data in dir, the game's start-up switch (both endpoints) pointed at server and trusting the
// test certificate.
ProcessResult PlayScriptAgainst(const SwitchServer& server, const TempDir& dir, const std::string& scriptName);

// A loopback URL on which nothing listens.
std::string UnreachableSwitchUrl();

} // namespace velto::test
