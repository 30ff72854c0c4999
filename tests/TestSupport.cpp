#include "TestSupport.h"

#include "platform/ScriptRunner.h"

#include <cstdlib>
#include <unistd.h>

namespace velto::test {

void Probe::Bind(Binder<Probe>& b)
{
    b.Field("tag", &Probe::tag);
    b.Field("label", &Probe::label);
    b.Field("value", &Probe::value);
    b.Handler("Click", &Probe::Click);
    b.Handler("StartWait", &Probe::StartWait);
    b.Handler("ShowPanel", &Probe::ShowPanel);
    b.Handler("SelfDestruct", &Probe::SelfDestruct);
}
VELTO_COMPONENT(Probe);

void Probe::Click(int n)
{
    clicks += n;
    Note("Click " + std::to_string(n));
    if (auto* text = label.Get())
        text->SetText("clicked " + std::to_string(clicks));
}

void Probe::StartWait() { StartRoutine(WaitThenWrite(1.5f)); }

Routine Probe::WaitThenWrite(float seconds)
{
    Note("routine begins");
    co_await WaitForSeconds {seconds};
    Note("routine resumed");
    if (auto* text = label.Get())
        text->SetText("waited");
}

void Probe::ShowPanel()
{
    if (Element* panel = GetElement()->FindChild("Panel"))
        panel->SetActive(true);
}

void Probe::SelfDestruct()
{
    // Destroys the element that carries the pressed button (the panel), from inside its handler.
    Note("SelfDestruct");
    Element::Destroy(GetElement());
}

LogCapture::LogCapture()
{
    mToken = Log::AddSink([this](std::string_view line) { lines.emplace_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(mToken); }

std::vector<std::string> LogCapture::With(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l);
    return out;
}

std::filesystem::path MakeTempDir(const std::string& stem)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("mkdtemp failed");
    return buffer.data();
}

Harness::Harness(std::optional<uint64_t> seed)
{
    Log::SetStderr(false);
    mOldContent = Content::Dir();
    Content::SetDir(std::filesystem::path(VELTO_TEST_FIXTURES) / "content");
    dataDir = MakeTempDir("velto-test");
    Runtime::Options options;
    options.dataDir = dataDir;
    options.seed = seed;
    runtime = std::make_unique<Runtime>(backend, options);
}

Harness::~Harness()
{
    runtime.reset();
    Content::SetDir(mOldContent);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

void Harness::Frames(int n)
{
    for (int i = 0; i < n; ++i)
        runtime->Frame(ScriptRunner::FRAME);
}

} // namespace velto::test
