#include <gtest/gtest.h>

#include <functional>

#include "tests/unit/MainWindowFixture.h"

namespace kv528::test {
namespace {

enum class Shape { Panel, Bar };
enum class From { NotStarted, Running, Paused, RunningOnThePanel, PausedOnThePanel, RunningFlaggedPaused };
enum class Event { StartButton, PauseButton, ExitButton, CloseIcon, BatchPrompt };

const char* nameOf(From from) {
    switch (from) {
        case From::NotStarted: return "Not started";
        case From::Running: return "Running";
        case From::Paused: return "Paused";
        case From::RunningOnThePanel: return "Running on the panel";
        case From::PausedOnThePanel: return "Paused on the panel";
        case From::RunningFlaggedPaused: return "Running, flagged paused";
    }
    return "?";
}

const char* nameOf(Event event) {
    switch (event) {
        case Event::StartButton: return "start button";
        case Event::PauseButton: return "pause button";
        case Event::ExitButton: return "exit button";
        case Event::CloseIcon: return "close icon";
        case Event::BatchPrompt: return "batch prompt";
    }
    return "?";
}
enum class Shows { PausePicture, StartPicture };

// A run on a small screen, so a few hundred captures stay quick.
struct QuestionSession : ProgramSession {
    QuestionSession() {
        fake.screen.picture.reset(320, 240);
        startProgram();
        fake.window.boxes.clear();
    }

    // Answers the next Yes/No boxes in turn; those beyond the script get No.
    void answers(std::vector<BoxResult> script) {
        auto queue = std::make_shared<std::vector<BoxResult>>(std::move(script));
        fake.window.answerBox = [queue](const BoxCall& box) {
            if (box.buttons == BoxButtons::Ok)
                return BoxResult::Ok;
            if (queue->empty())
                return BoxResult::No;
            const BoxResult next = queue->front();
            queue->erase(queue->begin());
            return next;
        };
    }
    void clickCloseIcon() { clickOn(fake, "ImgClose"); }
    // Makes the next capture the 120th, 240th, ...
    void nextCaptureCompletesABatch() { state.CaptureCount = (state.CaptureCount / 120 + 1) * 120 - 1; }
    // Moves time on to the next whole second of capture.
    void untilNextCapture() { fake.advance(1000); }

    Shape shape() const { return fake.window.clientWidth == 88 ? Shape::Bar : Shape::Panel; }
    Shows pauseButtonShows() const {
        const Bitmap& shown = window->pauseButtonPixels();
        return shown == window->ImgList.picture(ImageList::kStart) ? Shows::StartPicture
                                                                   : Shows::PausePicture;
    }
    std::size_t capturesInNextSecond() {
        const int before = state.CaptureCount;
        fake.advance(1000);
        return static_cast<std::size_t>(state.CaptureCount - before);
    }

    void reach(From from) {
        switch (from) {
            case From::NotStarted: break;
            case From::Running: pressStart(); break;
            case From::Paused:
                pressStart();
                clickPause();
                break;
            case From::RunningOnThePanel:
                answers({BoxResult::No});
                clickCloseIcon();
                break;
            case From::PausedOnThePanel:
                reach(From::RunningOnThePanel);
                nextCaptureCompletesABatch();
                answers({BoxResult::No});
                untilNextCapture();
                break;
            case From::RunningFlaggedPaused:
                reach(From::PausedOnThePanel);
                pressStart();
                break;
        }
        fake.window.boxes.clear();
    }
    void act(Event event, BoxResult answer) {
        answers({answer});
        switch (event) {
            case Event::StartButton: pressStart(); break;
            case Event::PauseButton: clickPause(); break;
            case Event::ExitButton: clickExit(); break;
            case Event::CloseIcon: clickCloseIcon(); break;
            case Event::BatchPrompt:
                nextCaptureCompletesABatch();
                fake.advance(1000);
                break;
        }
    }
};

class Questions : public ::testing::Test, public QuestionSession {};

struct StateCase {
    From from;
    Event event;
    BoxResult answer;
    bool timerOn;
    bool paused;
    Shows shows;
    Shape shape;
    bool captureFollows;
    bool ends;
};

TEST(TransitionTable, EveryStateAndEventEndsWhereTheTableSays) {
    using enum BoxResult;
    const StateCase cases[] = {
        // from, event, answer → timer, Paused, picture, shape, capture follows, program ends
        {From::NotStarted, Event::StartButton, Ok, true, false, Shows::PausePicture, Shape::Bar, true, false},
        {From::NotStarted, Event::CloseIcon, Yes, false, true, Shows::StartPicture, Shape::Panel, false,
         true},
        {From::NotStarted, Event::CloseIcon, No, true, false, Shows::PausePicture, Shape::Panel, true, false},
        {From::Running, Event::PauseButton, Ok, false, true, Shows::StartPicture, Shape::Bar, false, false},
        {From::Running, Event::ExitButton, Yes, false, true, Shows::StartPicture, Shape::Bar, false, true},
        {From::Running, Event::ExitButton, No, true, false, Shows::PausePicture, Shape::Bar, true, false},
        {From::Running, Event::BatchPrompt, Yes, true, false, Shows::PausePicture, Shape::Bar, true, false},
        {From::Running, Event::BatchPrompt, No, false, true, Shows::StartPicture, Shape::Bar, false, false},
        {From::Paused, Event::PauseButton, Ok, true, false, Shows::PausePicture, Shape::Bar, true, false},
        {From::Paused, Event::ExitButton, Yes, false, true, Shows::StartPicture, Shape::Bar, false, true},
        {From::Paused, Event::ExitButton, No, true, false, Shows::PausePicture, Shape::Bar, true, false},
        {From::RunningOnThePanel, Event::StartButton, Ok, true, false, Shows::PausePicture, Shape::Bar, true,
         false},
        {From::RunningOnThePanel, Event::CloseIcon, Yes, false, true, Shows::StartPicture, Shape::Panel,
         false, true},
        {From::RunningOnThePanel, Event::CloseIcon, No, true, false, Shows::PausePicture, Shape::Panel, true,
         false},
        {From::RunningOnThePanel, Event::BatchPrompt, Yes, true, false, Shows::PausePicture, Shape::Panel,
         true, false},
        {From::RunningOnThePanel, Event::BatchPrompt, No, false, true, Shows::StartPicture, Shape::Panel,
         false, false},
        {From::PausedOnThePanel, Event::StartButton, Ok, true, true, Shows::StartPicture, Shape::Bar, true,
         false},
        {From::PausedOnThePanel, Event::CloseIcon, Yes, false, true, Shows::StartPicture, Shape::Panel, false,
         true},
        {From::PausedOnThePanel, Event::CloseIcon, No, true, false, Shows::PausePicture, Shape::Panel, true,
         false},
        {From::RunningFlaggedPaused, Event::PauseButton, Ok, true, false, Shows::PausePicture, Shape::Bar,
         true, false},
        {From::RunningFlaggedPaused, Event::ExitButton, Yes, false, true, Shows::StartPicture, Shape::Bar,
         false, true},
        {From::RunningFlaggedPaused, Event::ExitButton, No, true, false, Shows::PausePicture, Shape::Bar,
         true, false},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.from)) + " / " + nameOf(c.event) + " / " +
                     (c.answer == BoxResult::Yes ? "Yes" : "No"));
        QuestionSession run;
        run.reach(c.from);
        run.act(c.event, c.answer);
        EXPECT_EQ(run.window->timerScreen.enabled(), c.timerOn);
        EXPECT_EQ(run.state.Paused, c.paused);
        EXPECT_EQ(run.pauseButtonShows(), c.shows);
        EXPECT_EQ(run.shape(), c.shape);
        EXPECT_EQ(run.fake.window.quitRequested, c.ends);
        if (!c.ends) {
            EXPECT_EQ(run.capturesInNextSecond() > 0, c.captureFollows);
        }
    }
}

TEST_F(Questions, ExitQuestionTextCaptionButtonsAndOwner) {
    pressStart();
    answers({BoxResult::No});
    clickExit();
    ASSERT_EQ(fake.window.boxes.size(), 1u);
    EXPECT_EQ(fake.window.boxes[0].text, kExitQuestion);
    EXPECT_EQ(fake.window.boxes[0].caption, "提示");
    EXPECT_EQ(fake.window.boxes[0].buttons, BoxButtons::YesNo);
    EXPECT_EQ(fake.window.boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(fake.window.boxes[0].owner, BoxOwner::ActiveWindow);
}

TEST_F(Questions, OnlyYesCountsAsYes) {
    for (const BoxResult answer : {BoxResult::Cancel, BoxResult::Failed, BoxResult::Ok}) {
        answers({answer});
        clickCloseIcon();
        EXPECT_FALSE(fake.window.quitRequested);
        EXPECT_TRUE(window->timerScreen.enabled());
    }
}

TEST_F(Questions, ExitQuestionYesWritesNothingMore) {
    pressStart();
    fake.advance(3000);
    answers({BoxResult::Yes});
    clickExit();
    const std::size_t files = captureFiles().size();
    fake.advance(5000);
    EXPECT_TRUE(fake.window.quitRequested);
    EXPECT_EQ(captureFiles().size(), files);
}

TEST_F(Questions, NoToTheExitQuestionCapturesOneFullIntervalAfterTheAnswer) {
    pressStart();
    fake.advance(1500);
    fake.window.answerBox = [this](const BoxCall&) {
        fake.advance(2700);  // no capture while the question is open
        return BoxResult::No;
    };
    const int before = state.CaptureCount;
    clickExit();
    EXPECT_EQ(state.CaptureCount, before);
    fake.advance(999);
    EXPECT_EQ(state.CaptureCount, before);
    fake.advance(1);
    EXPECT_EQ(state.CaptureCount, before + 1);
}

// A capture tick that fell due just before the capture timer went off is
// still in the queue: switching the timer off does not take it back, and it
// must write nothing.
TEST(QueuedTick, ATickOnItsWayWhenTheCaptureTimerGoesOffWritesNothing) {
    struct Case {
        const char* what;
        // Switches the capture timer off with the tick queued and lets the
        // queue run while it is off.
        void (*switchOff)(QuestionSession&);
    };
    const Case cases[] = {
        {"the pause button, the tick after the click",
         [](QuestionSession& run) {
             run.clickPause();
             run.fake.window.deliverQueuedTicks();
         }},
        {"the exit question, the tick inside the open question",
         [](QuestionSession& run) {
             run.fake.window.answerBox = [&run](const BoxCall&) {
                 run.fake.window.deliverQueuedTicks();
                 return BoxResult::Yes;
             };
             run.clickExit();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuestionSession run;
        run.pressStart();
        run.fake.advance(2000);
        const int count = run.state.CaptureCount;
        const std::size_t files = run.captureFiles().size();
        ASSERT_EQ(count, 2);
        run.fake.window.queueTick(kScreenTimerId);
        c.switchOff(run);
        EXPECT_FALSE(run.fake.window.timerRunning(kScreenTimerId));
        EXPECT_EQ(run.state.CaptureCount, count);
        EXPECT_EQ(run.captureFiles().size(), files);
    }
}

TEST_F(Questions, BatchPromptCountsEveryCaptureSinceStartAcrossPauses) {
    pressStart();
    fake.advance(60'000);
    clickPause();
    fake.advance(10'000);
    clickPause();
    answers({BoxResult::Yes});
    fake.advance(59'000);
    EXPECT_EQ(state.CaptureCount, 119);
    EXPECT_TRUE(fake.window.boxes.empty());
    fake.advance(1000);
    ASSERT_EQ(fake.window.boxes.size(), 1u);
    EXPECT_EQ(fake.window.boxes[0].text, kBatchQuestion);
    EXPECT_EQ(fake.window.boxes[0].buttons, BoxButtons::YesNo);
    EXPECT_EQ(fake.window.boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(state.CaptureCount, 120);
}

TEST_F(Questions, BatchPromptOpensAfterTheFileIsCompleteAndEveryHundredAndTwenty) {
    pressStart();
    std::vector<std::size_t> filesWhenAsked;
    std::vector<int> countsWhenAsked;
    fake.window.answerBox = [&](const BoxCall&) {
        filesWhenAsked.push_back(captureFiles().size());
        countsWhenAsked.push_back(state.CaptureCount);
        return BoxResult::Yes;
    };
    fake.advance(360'000);
    EXPECT_EQ(countsWhenAsked, (std::vector<int>{120, 240, 360}));
    EXPECT_EQ(filesWhenAsked, (std::vector<std::size_t>{120, 240, 360}));
}

TEST_F(Questions, NoToTheBatchPromptPausesAndTheResumeCapturesOneIntervalLater) {
    pressStart();
    nextCaptureCompletesABatch();
    answers({BoxResult::No});
    fake.advance(1000);
    EXPECT_TRUE(state.Paused);
    EXPECT_EQ(pauseButtonShows(), Shows::StartPicture);
    fake.advance(5500);
    EXPECT_EQ(state.CaptureCount, 120);
    clickPause();
    fake.advance(999);
    EXPECT_EQ(state.CaptureCount, 120);
    fake.advance(1);
    EXPECT_EQ(state.CaptureCount, 121);
}

// From "Running, flagged paused" the prompt's first toggle resumes, so capture
// goes on inside the open question, and a further batch asks again from within.
TEST_F(Questions, FlaggedPausedBatchPromptRunsCapturesInsideTheQuestion) {
    answers({BoxResult::No});
    clickCloseIcon();  // Running on the panel
    nextCaptureCompletesABatch();
    answers({BoxResult::No});
    fake.advance(1000);  // Paused on the panel
    pressStart();        // Running, flagged paused
    ASSERT_TRUE(state.Paused);
    ASSERT_TRUE(window->timerScreen.enabled());

    nextCaptureCompletesABatch();  // the next capture is the 240th
    fake.window.boxes.clear();
    int depth = 0;
    std::vector<int> countsAtOpen;
    fake.window.answerBox = [&](const BoxCall&) {
        countsAtOpen.push_back(state.CaptureCount);
        ++depth;
        if (depth == 1) {
            EXPECT_FALSE(state.Paused);
            EXPECT_TRUE(window->timerScreen.enabled());
            fake.advance(121'000);  // the question stays open: 240 more is the next batch
        }
        --depth;
        return BoxResult::Yes;
    };
    const std::int64_t start = fake.now_ms();
    fake.advance(1000 - start % 1000);
    EXPECT_EQ(countsAtOpen.front(), 240);
    ASSERT_EQ(countsAtOpen.size(), 2u);
    EXPECT_EQ(countsAtOpen[1], 360);
    // The outer Yes toggles again: the inner Yes left capture running, so it pauses.
    EXPECT_TRUE(state.Paused);
    EXPECT_FALSE(window->timerScreen.enabled());
    EXPECT_EQ(fake.screen.liveDCs, 0);
    EXPECT_EQ(fake.screen.liveBitmaps, 0);
}

TEST_F(Questions, FailingTimerFromAClickIsShownAndTheProgramRunsOn) {
    pressStart();
    clickPause();
    fake.window.timersLeft = 0;
    clickPause();
    ASSERT_EQ(fake.window.boxes.size(), 1u);
    EXPECT_EQ(fake.window.boxes[0].text, "Not enough timers available.");
    EXPECT_EQ(fake.window.boxes[0].caption, "kv528");
    EXPECT_EQ(fake.window.boxes[0].icon, BoxIcon::Error);
    EXPECT_TRUE(state.Paused);
    EXPECT_EQ(pauseButtonShows(), Shows::StartPicture);
    EXPECT_FALSE(fake.window.quitRequested);
    EXPECT_EQ(capturesInNextSecond(), 0u);
}

// No to the exit question with no timer left: the failure shows, the button
// shows the start picture while paused, and its next press resumes.
TEST_F(Questions, FailingTimerAfterNoToTheExitQuestionLeavesPictureAndStateAgreeing) {
    pressStart();
    fake.window.answerBox = [this](const BoxCall& box) {
        if (box.text == kExitQuestion) {
            fake.window.timersLeft = 0;
            return BoxResult::No;
        }
        return BoxResult::Ok;
    };
    clickExit();
    ASSERT_EQ(fake.window.boxes.size(), 2u);
    EXPECT_EQ(fake.window.boxes[1].text, "Not enough timers available.");
    EXPECT_FALSE(fake.window.quitRequested);
    EXPECT_FALSE(window->timerScreen.enabled());
    EXPECT_TRUE(state.Paused);
    EXPECT_EQ(pauseButtonShows(), Shows::StartPicture);

    fake.window.timersLeft = 10;  // timers free again
    clickPause();
    EXPECT_FALSE(state.Paused);
    EXPECT_EQ(pauseButtonShows(), Shows::PausePicture);
    EXPECT_EQ(capturesInNextSecond(), 1u);
}

// Switching on a timer that is on changes nothing: the start button pressed
// while the panel is already capturing does not put the next capture off.
TEST_F(Questions, StartWhileCapturingOnThePanelKeepsTheCaptureInterval) {
    answers({BoxResult::No});
    clickCloseIcon();  // running on the panel
    fake.advance(1600);
    ASSERT_EQ(state.CaptureCount, 1);
    pressStart();
    fake.advance(400);
    EXPECT_EQ(state.CaptureCount, 2);
}

TEST_F(Questions, FailingTimerInTheBatchPromptTakesTheCaptureFailurePath) {
    pressStart();
    nextCaptureCompletesABatch();
    fake.window.answerBox = [this](const BoxCall& box) {
        if (box.text == kBatchQuestion) {
            fake.window.timersLeft = 0;
            return BoxResult::Yes;
        }
        return BoxResult::Ok;
    };
    fake.advance(1000);
    ASSERT_EQ(fake.window.boxes.size(), 2u);
    EXPECT_EQ(fake.window.boxes[1].text, kCaptureFailed);
    EXPECT_TRUE(fake.window.quitRequested);
    EXPECT_TRUE(state.Paused);
    EXPECT_EQ(state.CaptureCount, 120);
}

TEST_F(Questions, PauseButtonIsRepaintedAtOnceAndKeepsItsBitmap) {
    pressStart();
    const Bitmap* before = &window->pauseButtonPixels();
    const int repaints = fake.window.immediateRepaints;
    clickPause();
    EXPECT_EQ(fake.window.immediateRepaints, repaints + 1);
    EXPECT_EQ(&window->pauseButtonPixels(), before);
    // What the bar shows at the pause button's place is the start picture.
    EXPECT_EQ(fake.window.lastFrame.at(5, 5), window->ImgList.picture(ImageList::kStart).at(5, 5));
}

}  // namespace
}  // namespace kv528::test
