/*
 * Plays a story as a chain of scene elements that share one list. Start shows the front scene,
 * Update turns input into calls of Next, and Next steps through the lines. When the lines run out,
 * Next removes the front scene, creates an element for the following one, hands it the list and
 * the end action, and destroys its own element. The list therefore shrinks as the story goes on,
 * and its front is the scene on display.
 */
#include "Talk.h"

#include "platform/scene/Content.h"
#include "platform/scene/Input.h"
#include "platform/scene/Scene.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"
#include "platform/services/TextFormat.h"
#include "trading/Utils.h"

namespace velto {

VELTO_COMPONENT(Talk);

void Talk::Bind(Binder<Talk>& b)
{
    b.Handler("Next", &Talk::Next);
    b.Handler("OnClick", &Talk::OnClick);
    b.Field("mBackground", &Talk::mBackground);
    b.Field("mPeaple", &Talk::mPeaple);
    b.Field("mText", &Talk::mText);
}

std::vector<StoryItem> Talk::Introduction()
{
    // type, background, character, line
    struct Line {
        int32_t type;
        const char* background;
        const char* peaple;
        const char* line;
    };
    // Each scene here has a single line, so one tap moves on to the next scene. The first number
    // picks the template, and an empty picture name hides that picture.
    static const Line kScenes[] = {
        {0, "", "xiaoke2", "总裁你好，我是您的实习秘书小可，我将帮助您完成您的投资计划，请让我给您介绍一下："},
        {0, "bg", "xiaoke1", "这里是您操作的主界面，是您进行创业投资的主战场，下面我详细给您介绍下各个功能："},
        {0, "投资", "", "这里是您今年可以投资的货物，你可以根据手上的现金以及货物价格情况，选择投资。"},
        {0, "持有", "", "这里是您已经持有的货物，您可以根据市场货物价格，选择是否卖出。"},
        {0, "仓库1", "", "这里显示了您当前仓库的大小，决定了您可以购入的商品数量，你也可以通过扩容增大仓库容量。"},
        {1, "行情", "", "这里可以显示当年货物的行情情况，根据获取行情更容易买低卖高哦，记得随时查看！"},
        {1, "下一年", "", "点击这里即进入下一个年份，市面的货物和行情都会刷新，同时您的年龄也会增长一岁。"},
        {1, "排行", "", "这里聚集着投资界的风云人物，小秘书非常希望有朝一日能够看到总裁您的名字呢！"},
        {0, "年龄", "", "这里显示了您这一生的年龄，您最多干到70岁就退休了，要把握住每一年的行情哦！"},
        {0, "现金", "", "这里是您可用于投资的现金额度，以及您的资产总额，资产会随着货物价格的波动而变化！"},
        {0, "", "xiaoke2", "好了，总裁，我的介绍就到此结束了，我会按照您的指示完成所有投资，让我们一起加油吧！"},
    };
    std::vector<StoryItem> story;
    for (const Line& s : kScenes) {
        StoryItem item;
        item.type = s.type;
        item.background = s.background;
        item.peaple = s.peaple;
        item.textList.push_back(s.line);
        story.push_back(std::move(item));
    }
    return story;
}

void Talk::Awake()
{
    // A null pointer means no story was handed over. An empty list counts as a story and is left
    // alone.
    if (!mStoryItemList)
        mStoryItemList = std::make_shared<std::vector<StoryItem>>(Introduction());
}

void Talk::Start()
{
    // Recorded before the early return, because Update compares against it whether or not there is
    // a scene to show.
    mShownInFrame = Clock::FrameCount();
    if (!mStoryItemList || mStoryItemList->empty())
        return;
    const StoryItem& scene = mStoryItemList->front();
    if (Text* text = mText.Get())
        text->SetText(scene.textList.empty() ? std::string() : scene.textList.front());
    ShowPicture(mPeaple, scene.peaple);
    ShowPicture(mBackground, scene.background);
}

void Talk::ShowPicture(const Ref<Image>& image, const std::string& name)
{
    Image* picture = image.Get();
    if (!picture)
        return;
    // Hiding the element keeps a picture set in the template from showing in a scene that names
    // none.
    if (name.empty())
        picture->GetElement()->SetActive(false);
    else
        picture->SetSprite("Sprites/" + name);
}

bool Talk::ReadsOn()
{
    if (Input::GetMouseButtonDown(0))
        return true;
    if (Input::TouchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began)
        return true;
    return Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Enter);
}

void Talk::Update()
{
    // A press that went down in the frame the scene came up is the one that opened it (a quick
    // click on the start button delivers down and up together): it does not also read on.
    if (Clock::FrameCount() != mShownInFrame && ReadsOn())
        Next();
}

void Talk::Next()
{
    if (!mText || !mStoryItemList || mStoryItemList->empty())
        return;
    Utils::PlayClickAudio();
    // Advance first, then compare: in a scene of one line the index becomes 1, which is not below
    // 1, so the scene is over. With three lines, indexes 1 and 2 are still shown here.
    ++curTextIndex;
    auto& story = *mStoryItemList;
    if (curTextIndex < static_cast<int32_t>(story.front().textList.size())) {
        mText->SetText(story.front().textList[static_cast<size_t>(curTextIndex)]);
        return;
    }
    // From here on front() is the following scene, and every element holding the shared list sees
    // the shorter story.
    story.erase(story.begin());
    if (story.empty()) {
        if (!mEndCallback) {
            Scene::Current().LoadScreen("Main");
            return;
        }
        // A copy: the action may do anything, this element is destroyed right after.
        auto end = mEndCallback;
        end();
        Element::Destroy(GetElement());
        return;
    }
    Element* canvas = Scene::Current().FindRoot("Canvas");
    if (!canvas) {
        Log::Write("Talk: no Canvas on the screen to show the next scene on");
        return;
    }
    // The template is chosen by the type of the scene that has just moved to the front.
    Element* next = Content::Instantiate("Prefabs/Story" + TextFormat::G(story.front().type), canvas);
    if (Talk* talk = next->GetComponentInChildren<Talk>()) {
        // Replaces whatever list Awake gave the new element, and must happen before its Start
        // reads the front scene. The pointer is shared rather than the scenes copied, and the new
        // element's line index begins at 0.
        talk->mStoryItemList = mStoryItemList;
        talk->mEndCallback = mEndCallback;
    }
    Element::Destroy(GetElement());
}

void Talk::OnClick() {}

} // namespace velto
