/*
 * Runs a velto-switch process for a test and talks to it through files, signals and URLs. The
 * constructor writes the answer file, forks, and blocks until the child prints the line that names
 * its port; from then on Url can be used. The child's request log and stderr land in the object's
 * own folder, which RequestLog and Logged read back. Stop ends and reaps the child, and the
 * destructor calls it if nobody has. The free functions make certificates, find a port with no
 * listener and play a script against a running server.
 */
#include "support/SwitchServer.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <thread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velto::test {

const TestCertificate& TestCertificate::Get(const std::string& name)
{
    // References into a std::map stay valid as it grows, so callers may keep the returned
    // certificate while others are made.
    static std::map<std::string, TestCertificate> made;
    auto it = made.find(name);
    if (it != made.end())
        return it->second;
    // Kept for the rest of the process, and removed at its end.
    static std::vector<std::unique_ptr<TempDir>> dirs;
    // Held by pointer because a TempDir can be neither copied nor moved when the vector grows.
    dirs.push_back(std::make_unique<TempDir>("velto-cert-" + name));
    const TempDir& dir = *dirs.back();
    TestCertificate c {dir / "cert.pem", dir / "key.pem"};
    // Both names go into subjectAltName because clients check the host of the URL against it, and
    // Url is used with either. -nodes leaves the key without a passphrase, so the server can start
    // unattended.
    std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                          "-subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout '" +
        c.key.string() + "' -out '" + c.cert.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("openssl could not make a test certificate");
    return made.emplace(name, c).first->second;
}

SwitchServer::SwitchServer(const std::string& answer, const std::vector<std::string>& flags, const TestCertificate& certificate)
{
    std::ofstream(mDir / "answer.json") << answer;
    std::vector<std::string> args = {VELTO_SWITCH_BINARY, "--answer", (mDir / "answer.json").string(), "--cert",
        certificate.cert.string(), "--key", certificate.key.string(), "--port", "0", "--log", (mDir / "requests.log").string()};
    args.insert(args.end(), flags.begin(), flags.end());

    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    mPid = fork();
    if (mPid == 0) {
        // The child's stdout becomes the pipe the parent reads the port from; its stderr goes to a
        // file that the start-up error below can quote.
        dup2(out[1], STDOUT_FILENO);
        FILE* err = std::freopen((mDir / "stderr.txt").c_str(), "w", stderr);
        (void)err;
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the static destructors inherited from the
        // parent, which would otherwise delete temporary folders the parent still uses.
        _exit(127);
    }
    // Without this the parent would hold a write end itself, and the read loop would never see end
    // of file if the child died before printing its line.
    close(out[1]);
    // The first line names the port: "velto-switch: listening on https://127.0.0.1:PORT/velto.php".
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    size_t colon = line.rfind(':');
    size_t slash = line.rfind('/');
    if (colon == std::string::npos || slash == std::string::npos || slash < colon)
        throw std::runtime_error("velto-switch did not start: " + ReadFile(mDir / "stderr.txt"));
    mPort = std::stoi(line.substr(colon + 1, slash - colon - 1));
}

SwitchServer::~SwitchServer()
{
    if (mPid > 0)
        Stop();
}

// Polls every 2 ms instead of blocking, so that patience can be enforced. A call after the server
// has been stopped returns 0 at once.
double SwitchServer::Stop(double patience)
{
    if (mPid <= 0)
        return 0;
    const auto start = std::chrono::steady_clock::now();
    kill(mPid, SIGTERM);
    double took = -1;
    int status = 0;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (waitpid(mPid, &status, WNOHANG) == mPid) {
            took = elapsed;
            break;
        }
        if (elapsed > patience) {
            // SIGKILL cannot be caught, so the blocking wait after it ends and reaps the child;
            // took stays -1 to report the overrun.
            kill(mPid, SIGKILL);
            waitpid(mPid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Once reaped, the pid may be given to another process; forgetting it keeps a later Stop or
    // the destructor from signalling a stranger.
    mPid = -1;
    return took;
}

long long SwitchServer::PeakMemory() const
{
    std::ifstream status("/proc/" + std::to_string(mPid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

std::string SwitchServer::Url(const std::string& host) const
{
    return "https://" + host + ":" + std::to_string(mPort) + "/velto.php";
}

std::string SwitchServer::RequestLog() const { return ReadFile(mDir / "requests.log"); }

bool SwitchServer::Logged(const std::string& text) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Reads the whole log anew each round, so text already there returns at once, and a miss costs
    // the full five seconds.
    while (RequestLog().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string UnreachableSwitchUrl()
{
    // A port that was free a moment ago: bound, read, and closed again.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still zero, which lets the kernel choose a free port; getsockname then tells
    // which one.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    int port = ntohs(a.sin_port);
    close(s);
    return "https://127.0.0.1:" + std::to_string(port) + "/velto.php";
}

ProcessResult PlayScriptAgainst(const SwitchServer& server, const TempDir& dir, const std::string& scriptName)
{
    // One endpoint uses the address and the other the name, both reaching the same server and both
    // covered by the certificate.
    const nlohmann::json over = {{"switchUrl1", server.Url()}, {"switchUrl2", server.Url("localhost")},
        {"switchCaBundle", TestCertificate::Get().cert.string()}};
    std::ofstream(dir / "switch.json") << over.dump();
    const std::filesystem::path script = std::filesystem::path(VELTO_TESTS_DIR) / "scripts" / scriptName;
    return RunVelto("--headless --seed 7 " + dir.DataDirArg() + " --config '" + (dir / "switch.json").string() + "' --script '" +
                    script.string() + "'");
}

} // namespace velto::test
