// SPDX-License-Identifier: MIT
// What the frame adds on top of the simulation: sound cues, pause, restart,
// the counts of time and deaths, and the title's continue and level choice.
// None of it may change a step.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "frame_fixture.h"
#include "game/game_copy.h"

namespace pw {
namespace {

// One cue as the sink heard it, tagged with the number of the frame that produced it.
struct Heard {
  int frame;
  SoundCue cue;
};

// Stands where the desktop's mixer does: takes each frame's cues after it.
struct RecordingSink {
  // Kept in arrival order, so firstFrame finds the earliest match.
  std::vector<Heard> heard;
  // Copies cues[0, count) only. It is called once after each frame, so every cue gets the number
  // of the frame that queued it.
  void take(const SoundCueQueue& cues, int frame) {
    for (int32_t i = 0; i < cues.count; ++i) heard.push_back(Heard{frame, cues.cues[i]});
  }
  int count(SoundCue cue) const {
    int n = 0;
    for (const Heard& h : heard) n += h.cue == cue ? 1 : 0;
    return n;
  }
  // Looks only at frames strictly after `after` and returns -1 when none match. Frame numbers
  // start at 1, so the default of 0 covers every frame heard.
  int firstFrame(SoundCue cue, int after = 0) const {
    for (const Heard& h : heard)
      if (h.cue == cue && h.frame > after) return h.frame;
    return -1;
  }
  // The same strict "after" rule as firstFrame, but it counts every match instead of stopping at
  // the first.
  int countAfter(SoundCue cue, int after) const {
    int n = 0;
    for (const Heard& h : heard) n += h.cue == cue && h.frame > after ? 1 : 0;
    return n;
  }
};

// frameNumber is advanced only by listen, so frames run through the fixture's own frames() are
// neither heard nor numbered.
class PlaySessionTest : public FrameTest {
 protected:
  // Frames with the sink listening; returns the number of the last.
  int listen(int n) {
    // Each frame must succeed, and its cues are taken right after it, before the next frameTurn.
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(frameTurn(*game, loop).ok());
      sink.take(game->sounds, ++frameNumber);
    }
    return frameNumber;
  }
  void press(int32_t k) { key(InputEventType::KeyDown, k); }
  void release(int32_t k) { key(InputEventType::KeyUp, k); }

  RecordingSink sink;
  int frameNumber = 0;
};

// A press and release of W before the first frame leave the title, and PlayStarted is heard on
// frame 1. After 80 frames on the floor, W jumps on the very frame it is pressed. The one landing
// after that must come more than kLandingAirFrames later. X brings exactly one Death cue, and the
// level's reload adds none. Placing the body at (4.8, -4.7) wins level 0 on that same frame.
TEST_F(PlaySessionTest, CuesFireOnTheFrameOfTheirEvent) {
  press(KeyW);
  release(KeyW);
  EXPECT_EQ(listen(1), 1);
  EXPECT_EQ(sink.firstFrame(SoundCue::PlayStarted), 1);
  listen(80);  // settle on the floor
  ASSERT_GT(game->world.body.groundTimer, 0);

  press(KeyW);
  const int jumpFrame = listen(1);
  EXPECT_EQ(sink.firstFrame(SoundCue::Jump), jumpFrame);
  EXPECT_EQ(game->world.body.groundTimer, 0);
  release(KeyW);
  listen(240);
  EXPECT_EQ(sink.count(SoundCue::Jump), 1);
  EXPECT_EQ(sink.countAfter(SoundCue::Land, jumpFrame), 1) << "one landing after the jump's fall";
  EXPECT_GT(sink.firstFrame(SoundCue::Land, jumpFrame), jumpFrame + kLandingAirFrames);

  press(KeyX);
  release(KeyX);
  const int deathFrame = listen(1);
  EXPECT_EQ(sink.firstFrame(SoundCue::Death), deathFrame);
  listen(200);  // the level restarts: no second death, no cue for it
  EXPECT_EQ(sink.count(SoundCue::Death), 1);

  game->world.body.position = Vec4(4.8f, -4.7f, 0);
  const int wonFrame = listen(1);
  EXPECT_EQ(game->world.flow.levelIndex, 1);
  EXPECT_EQ(sink.firstFrame(SoundCue::LevelWon), wonFrame);
  EXPECT_EQ(sink.count(SoundCue::PlayStarted), 1);
  EXPECT_EQ(sink.count(SoundCue::LevelWon), 1);
}

// Pushes past the capacity are counted in dropped and not stored. Three extra pushes give count ==
// capacity and dropped == 3.
TEST_F(PlaySessionTest, TheQueueKeepsItsCapacityAndNames) {
  SoundCueQueue q;
  for (int i = 0; i < kSoundCueCapacity + 3; ++i) q.push(SoundCue::Jump);
  EXPECT_EQ(q.count, kSoundCueCapacity);
  EXPECT_EQ(q.dropped, 3);
  q.clear();
  EXPECT_EQ(q.count, 0);
  const char* names[kSoundCueKinds];
  // The cast takes every value from 0 to kSoundCueKinds - 1 as a cue, and each must have a name
  // different from all the others.
  for (int k = 0; k < kSoundCueKinds; ++k) names[k] = soundCueName(static_cast<SoundCue>(k));
  for (int a = 0; a < kSoundCueKinds; ++a)
    for (int b = a + 1; b < kSoundCueKinds; ++b) EXPECT_STRNE(names[a], names[b]);
}

// Everything a step reads or writes, compared bit for bit.
void expectSameWorld(const GameWorld& a, const GameWorld& b, const char* when) {
  // memcmp compares bits, so even a difference of one rounding step, or -0 against 0, fails.
  EXPECT_EQ(std::memcmp(&a.body, &b.body, sizeof a.body), 0) << when;
  // Every slot is compared, used or not, but only position and previous.
  for (int i = 0; i < kLevelSlots; ++i) {
    const Particle& p = a.level.particles[i];
    const Particle& q = b.level.particles[i];
    EXPECT_EQ(std::memcmp(&p.position, &q.position, sizeof p.position), 0) << when << " slot " << i;
    EXPECT_EQ(std::memcmp(&p.previous, &q.previous, sizeof p.previous), 0) << when << " slot " << i;
  }
  // Only the robot particles' positions are compared; the walker's gait, heading and tilt are
  // checked by value below.
  for (int i = 0; i < kWalkerParticles; ++i) {
    const Particle& p = a.walker.body.particles[i];
    const Particle& q = b.walker.body.particles[i];
    EXPECT_EQ(std::memcmp(&p.position, &q.position, sizeof p.position), 0) << when << " robot " << i;
  }
  EXPECT_EQ(a.walker.gaitPhase, b.walker.gaitPhase) << when;
  EXPECT_EQ(a.walker.heading, b.walker.heading) << when;
  EXPECT_EQ(a.walker.body.tilt, b.walker.body.tilt) << when;
  EXPECT_EQ(a.flow.levelIndex, b.flow.levelIndex) << when;
}

// D is held for 40 frames, then a twin is copied along with the loop state. P pauses, and 120
// paused frames must leave the world, the eye and the level's frame count unchanged. A second P
// resumes before any frame runs. After that, 60 frames of each game must match bit for bit.
TEST_F(PlaySessionTest, PauseStopsEveryStepAndResumesBitForBit) {
  startFromTitle();
  press(KeyD);
  frames(40);
  // A twin that never pauses, from the same state.
  auto twin = std::make_unique<Game>();
  copyGame(*game, *twin);
  LoopState twinLoop = loop;

  press(KeyP);
  release(KeyP);
  frames(1);
  ASSERT_TRUE(game->session.paused);
  auto held = std::make_unique<Game>();
  copyGame(*game, *held);
  // Captured before the paused frames so any drift of the camera shows up.
  const Vec4 eye = game->camera.cameraPoint;
  const int32_t levelFrames = game->session.level.frames;
  frames(120);
  expectSameWorld(game->world, held->world, "while paused");
  EXPECT_EQ(std::memcmp(&eye, &game->camera.cameraPoint, sizeof eye), 0) << "the eye holds still";
  EXPECT_EQ(game->session.level.frames, levelFrames) << "paused time is not play time";
  press(KeyP);
  release(KeyP);
  EXPECT_FALSE(game->session.paused);

  // The frames while paused stepped nothing: from here on the two run in step.
  for (int i = 0; i < 60; ++i) {
    frameTurn(*twin, twinLoop);
    frameTurn(*game, loop);
  }
  expectSameWorld(game->world, twin->world, "after the pause");
}

// Focus loss on the title does nothing, and during play it pauses. A second loss keeps the game
// paused, so it is not a toggle. With levelSequenceMode 0, a click starts play, and after that
// neither focus loss nor P pauses it.
TEST_F(PlaySessionTest, LosingTheFocusPausesThePlayOfTheSequenceOnly) {
  InputEvent lost;
  lost.type = InputEventType::FocusLost;
  eventTurn(*game, loop, lost);
  EXPECT_FALSE(game->session.paused) << "nothing to pause on the title screen";
  startFromTitle();
  eventTurn(*game, loop, lost);
  EXPECT_TRUE(game->session.paused);
  eventTurn(*game, loop, lost);
  EXPECT_TRUE(game->session.paused) << "losing it again does not resume";

  // The editor's file dialogs take the focus: its play is never paused.
  auto editing = std::make_unique<Game>();
  editing->batch = &batch;
  editing->world.flow.levelSequenceMode = 0;
  LoopState editLoop;
  InputEvent click;
  click.type = InputEventType::LeftDown;
  eventTurn(*editing, editLoop, click);
  frameTurn(*editing, editLoop);
  ASSERT_EQ(editing->world.flow.playing, 1);
  eventTurn(*editing, editLoop, lost);
  InputEvent p;
  p.type = InputEventType::KeyDown;
  p.key = KeyP;
  eventTurn(*editing, editLoop, p);
  EXPECT_FALSE(editing->session.paused);
}

// Level 0 is won by placing the body in the goal. After moving right past -4.4, R reloads level 1:
// the robot is back left of -4.4, with two loose masses and no death counted. After X kills the
// robot, R revives it at once with its death timer at 0. The next 200 frames add no further death.
TEST_F(PlaySessionTest, RestartStartsTheLevelAgainWithoutADeath) {
  startFromTitle();
  game->world.body.position = Vec4(4.8f, -4.7f, 0);
  frames(1);
  ASSERT_EQ(game->world.flow.levelIndex, 1);
  press(KeyD);
  frames(60);
  ASSERT_GT(game->world.body.position.x, -4.4f);
  press(KeyR);
  release(KeyR);
  frames(1);
  EXPECT_EQ(game->world.flow.levelIndex, 1);
  EXPECT_EQ(looseMasses(), 2);
  EXPECT_LT(game->world.body.position.x, -4.4f);
  EXPECT_EQ(game->session.level.deaths, 0);

  // Dead and waiting for the reload: R brings the robot back at once.
  press(KeyX);
  release(KeyX);
  frames(5);
  ASSERT_EQ(game->world.walker.alive, 0);
  EXPECT_EQ(game->session.level.deaths, 1);
  press(KeyR);
  release(KeyR);
  frames(1);
  EXPECT_EQ(game->world.walker.alive, 1);
  EXPECT_EQ(game->world.walker.deathTimer, 0.0f);
  frames(200);
  EXPECT_EQ(game->session.level.deaths, 1);
  EXPECT_EQ(game->session.run.deaths, 1);
}

// The run time is 99 + 1 + 200 + 1 = 301 frames, counting the death frame, the 200 dead frames in
// which the goal does not count, and the winning frame. The new level starts with 1 frame and 0
// deaths. Winning the closing level ends play and marks the run finished, and the run totals stay
// at 301 frames and 1 death.
TEST_F(PlaySessionTest, TimeAndDeathsAreCountedPerLevelAndRun) {
  startFromTitle();
  frames(99);
  EXPECT_EQ(game->session.level.frames, 99);
  press(KeyX);
  release(KeyX);
  frames(1);
  game->world.body.position = Vec4(4.8f, -4.7f, 0);
  frames(200);  // dead: no win; the reload comes first
  EXPECT_EQ(game->world.flow.levelIndex, 0);
  game->world.body.position = Vec4(4.8f, -4.7f, 0);
  frames(1);
  ASSERT_EQ(game->world.flow.levelIndex, 1);
  EXPECT_EQ(game->session.level.frames, 1);
  EXPECT_EQ(game->session.level.deaths, 0);
  EXPECT_EQ(game->session.run.frames, 301);
  EXPECT_EQ(game->session.run.deaths, 1);
  EXPECT_GT(game->session.bannerFrames, 0);

  game->world.flow.levelIndex = kClosingLevel;
  loadLevel(game->world, kClosingLevel);
  game->world.body.position = Vec4(4.8f, -4.7f, 0);
  frames(1);
  ASSERT_EQ(game->world.flow.playing, 0);
  EXPECT_TRUE(game->session.runFinished);
  EXPECT_EQ(game->session.run.frames, 301);
  EXPECT_EQ(game->session.run.deaths, 1);
}

// Level 0 is won after 50 frames with no progress record attached, so nothing is stored for it.
// Level 1 is then won on its 20th frame (19 + 1) with a record attached: bestFrames[1] becomes 20,
// furthestLevel becomes 2, and bestFrames[0] stays 0.
TEST_F(PlaySessionTest, WinsAreRecordedInTheProgressWhenThereIsOne) {
  startFromTitle();
  frames(49);
  game->world.body.position = Vec4(4.8f, -4.7f, 0);
  frames(1);
  EXPECT_FALSE(game->session.progressChanged) << "no progress record: nothing to save";

  Progress progress;
  game->progress = &progress;
  frames(19);
  game->world.body.position = Vec4(4.8f, -4.7f, 0);
  frames(1);
  EXPECT_TRUE(game->session.progressChanged);
  EXPECT_EQ(progress.furthestLevel, 2);
  EXPECT_EQ(progress.bestFrames[1], 20);
  EXPECT_EQ(progress.bestFrames[0], 0);
}

// The choice moves between 0 and furthestLevel (3). Right at 3 and Left at 0 leave it where it is.
// A goes down like Left, and D goes up like Right. W then starts the chosen level 2, and the test
// expects 3 loose masses there.
TEST_F(PlaySessionTest, TheTitleOffersTheLevelsReachedAndStartsTheChosenOne) {
  Progress progress;
  progress.furthestLevel = 3;
  progress.bestFrames[1] = 500;
  game->progress = &progress;
  game->session.titleLevel = 3;
  struct Step {
    int32_t key;
    int32_t chosen;
  };
  const Step steps[] = {{KeyRight, 3}, {KeyLeft, 2}, {KeyA, 1}, {KeyA, 0}, {KeyLeft, 0}, {KeyD, 1}, {KeyRight, 2}};
  for (const Step& s : steps) {
    press(s.key);
    release(s.key);
    frames(1);
    EXPECT_EQ(game->world.flow.playing, 0) << "choosing does not start";
    EXPECT_EQ(game->session.titleLevel, s.chosen);
  }
  press(KeyW);
  release(KeyW);
  frames(1);
  ASSERT_EQ(game->world.flow.playing, 1);
  EXPECT_EQ(game->world.flow.levelIndex, 2);
  EXPECT_EQ(looseMasses(), 3);
}

// With a fresh progress record, D starts level 0 rather than offering a level choice first.
TEST_F(PlaySessionTest, WithoutProgressAnyFreshPressStartsTheFirstLevel) {
  Progress none;
  game->progress = &none;
  press(KeyD);
  frames(1);
  EXPECT_EQ(game->world.flow.playing, 1);
  EXPECT_EQ(game->world.flow.levelIndex, 0);
}

// D is held into the closing win and then repeated for 30 frames, and the title stays. Releasing D
// does not start play either. Only a new press of D starts play.
TEST_F(PlaySessionTest, TheTitleNeverStartsOnAHeldKey) {
  startFromTitle();
  game->world.flow.levelIndex = kClosingLevel;
  loadLevel(game->world, kClosingLevel);
  press(KeyD);  // held into the goal: its press is mapped again after every frame
  game->world.body.position = Vec4(4.8f, -4.7f, 0);
  frames(1);
  ASSERT_EQ(game->world.flow.playing, 0);
  InputEvent repeat;
  repeat.type = InputEventType::KeyDown;
  repeat.key = KeyD;
  repeat.repeat = true;
  for (int i = 0; i < 30; ++i) {
    eventTurn(*game, loop, repeat);
    frames(1);
  }
  EXPECT_EQ(game->world.flow.playing, 0);
  release(KeyD);
  frames(1);
  EXPECT_EQ(game->world.flow.playing, 0);
  press(KeyD);
  frames(1);
  EXPECT_EQ(game->world.flow.playing, 1) << "a new press starts";
}

// The down and up both arrive before the frame, yet the click still counts.
TEST_F(PlaySessionTest, AnInstantClickLeavesTheTitle) {
  InputEvent down;
  down.type = InputEventType::LeftDown;
  InputEvent up;
  up.type = InputEventType::LeftUp;
  eventTurn(*game, loop, down);
  eventTurn(*game, loop, up);
  frames(1);
  EXPECT_EQ(game->world.flow.playing, 1);
}

// The press and release arrive before one frame, and the jump still happens: the ground timer is
// cleared and the upward velocity passes 0.04.
TEST_F(PlaySessionTest, AQuickJumpTapJumps) {
  startFromTitle();
  frames(80);
  ASSERT_GT(game->world.body.groundTimer, 0);
  press(KeyW);
  release(KeyW);  // both before the frame, as a touchpad tap
  frames(1);
  EXPECT_EQ(game->world.body.groundTimer, 0);
  EXPECT_GT(game->world.body.velocity.y, 0.04f);
  EXPECT_EQ(game->input.jump, 0) << "held for that one frame only";
}

}  // namespace
}  // namespace pw
