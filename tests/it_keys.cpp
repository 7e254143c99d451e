// Key commands: toggles, the wanted rate, SPACE and the pause loop, with
// keys taken from the headless key script.
#include "demo.h"

#include "fps/fps.h"
#include "platform/headless/headless.h"
#include "xkbd/xkbd.h"

#include <gtest/gtest.h>

namespace {

// Sends key codes straight to demo_key and checks the demo's global switches, wanted rate and part
// request. Those globals outlive each test, so the fixture resets the rate and the tests put back
// the switches and next_part they change. Only the pause test also queues keys in the headless
// script, for the pause to consume.
struct ToggleCase {
    int8_t key;
    uint8_t* flag;
};

class Keys : public ::testing::Test {
protected:
    void SetUp() override
    {
        demo::keyboard = xkbd_new();
        if (!demo::clock) demo::clock = fps_new();
        // A test may leave the target at 25, so each one starts again from 50.
        demo::clock->target = 50;
    }
};

TEST_F(Keys, EachLetterTogglesItsSwitch)
{
    const ToggleCase cases[] = {
        {'8', &demo::rate_on}, {'b', &demo::blur_on}, {'f', &demo::fade_on},  {'g', &demo::glare_on},
        {'o', &demo::muted},   {'s', &demo::stats_on}, {'w', &demo::white_on},
    };
    for (const ToggleCase& c : cases) {
        uint8_t before = *c.flag;
        demo::demo_key(c.key);
        EXPECT_EQ(*c.flag, before ? 0 : 1) << c.key;
        // The second press checks the way back and also restores the switch for later tests.
        demo::demo_key(c.key);
        EXPECT_EQ(*c.flag, before) << c.key;
    }
}

TEST_F(Keys, ShiftedLettersAndUnknownCodesDoNothing)
{
    uint8_t blur = demo::blur_on, white = demo::white_on;
    for (int8_t key : {int8_t('B'), int8_t('W'), int8_t(0), int8_t('x'), int8_t(-23)}) demo::demo_key(key);
    EXPECT_EQ(demo::blur_on, blur);
    EXPECT_EQ(demo::white_on, white);
    // Holds only because tests that set next_part clear it again.
    EXPECT_EQ(demo::next_part, 0);
}

TEST_F(Keys, FiveAndSixSetTheWantedRate)
{
    demo::demo_key('5');
    EXPECT_EQ(demo::clock->target, 25);
    demo::demo_key('6');
    EXPECT_EQ(demo::clock->target, 50);
}

TEST_F(Keys, SpaceSetsNextPart)
{
    demo::demo_key(' ');
    EXPECT_EQ(demo::next_part, 1);
    demo::next_part = 0;
}

TEST_F(Keys, PauseActsOnKeysUntilPComesAgain)
{
    // Keys pressed while paused act as usual; the second p ends the pause.
    uint8_t glare = demo::glare_on;
    // All four keys are queued for frame 0 before the pause begins, since demo_key('p') returns
    // only after the pause ends. The p goes last, so g, SPACE and 5 are handled while still
    // paused.
    headless_push_key(0, 'g');
    headless_push_key(0, ' ');
    headless_push_key(0, '5');
    headless_push_key(0, 'p');
    demo::demo_key('p');
    EXPECT_EQ(demo::paused, 0);
    EXPECT_EQ(demo::glare_on, glare ? 0 : 1);
    EXPECT_EQ(demo::next_part, 1);
    EXPECT_EQ(demo::clock->target, 25);
    // The rate stays at 25 here; SetUp restores it.
    demo::next_part = 0;
    demo::glare_on = glare;
}

}  // namespace
