#include "platform/services/Context.h"

#include <algorithm>
#include <atomic>

namespace velto {

namespace {

std::atomic<uint64_t> gNextId {2}; // 1 is the default context's

// The contexts of the scopes open now, the latest last. Never freed: a scope may end while the
// process exits.
std::vector<Context*>& Open()
{
    static auto* open = new std::vector<Context*>();
    return *open;
}

} // namespace

Context* Context::sCurrent = nullptr;
uint64_t Context::sCurrentId = ~uint64_t {0};

void Context::MakeCurrent(Context* context)
{
    sCurrent = context;
    sCurrentId = context->mId;
}

Context& Context::Default()
{
    // Never freed: what runs at the process's exit may still reach for it.
    static Context* context = [] {
        auto* made = new Context(DefaultTag {});
        if (!sCurrent)
            MakeCurrent(made);
        return made;
    }();
    return *context;
}

uint64_t Context::NewId() { return gNextId++; }

Context::Context() : mId(NewId()) {}

Context::~Context()
{
    // What a context holds may reach for the game's other single instances while it goes: it finds
    // them in this context, which is emptied until nothing is left.
    Scope self(*this);
    // What was kept at hand of this context is not to be found again: it is going.
    mId = NewId();
    sCurrentId = mId;
    while (!mMade.empty()) {
        size_t slot = mMade.back();
        mMade.pop_back();
        std::unique_ptr<Slot> holder = std::move(mSlots[slot]);
        mObjects[slot] = nullptr;
        holder.reset();
    }
}

size_t Context::NewSlot()
{
    static std::atomic<size_t> next {0};
    return next++;
}

void Context::Keep(size_t slot, std::unique_ptr<Slot> holder, void* object)
{
    if (slot >= mSlots.size()) {
        mSlots.resize(slot + 1);
        mObjects.resize(slot + 1, nullptr);
    }
    mSlots[slot] = std::move(holder);
    mObjects[slot] = object;
    mMade.push_back(slot);
}

Context::Scope::Scope(Context& context) : mContext(&context)
{
    Open().push_back(mContext);
    MakeCurrent(mContext);
}

Context::Scope::~Scope()
{
    auto& open = Open();
    // The latest scope of this context: scopes of one context nest.
    auto it = std::find(open.rbegin(), open.rend(), mContext);
    if (it != open.rend())
        open.erase(std::next(it).base());
    MakeCurrent(open.empty() ? &Default() : open.back());
}

} // namespace velto
