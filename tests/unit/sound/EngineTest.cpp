// The engine and its C interface: the values of an engine that is not ready, handles, the queue,
// the report texts, the bank's directory and the buffer cache.
#include <functional>
#include <string>
#include <vector>

#include "Core/platform/Corefile.h"
#include "SoundFixture.h"

namespace soundtest {
namespace {

using gwtools::BankSound;
using gwtools::MakeSoundBank;

// Fixture of the engine tests. Its banks hold equal sounds told apart by their marked bytes, and
// the sizes of the channel buffer and the cache can be made small to reach their limits quickly.
class SoundEngineCalls : public SoundTest {
 protected:
  // A bank of `n` marked sounds of `bytes` each, made ready.
  void ReadyWith(int n, uint32_t bytes, int32_t bufferBytes = 150000, int32_t cacheCount = 8) {
    PutData("Sounds", "test.ds", MakeSoundBank(MarkedSounds(std::vector<uint32_t>(n, bytes))));
    ASSERT_EQ(Init("test.ds", 1, bufferBytes, cacheCount), 1);
  }
  // The name as the engine resolved it in the caller's buffer.
  static std::string Resolved(const std::string& bank) {
    // DataPath writes the resolved path over the name, so it gets a writable array with room to
    // grow and not the caller's string.
    char name[256];
    snprintf(name, sizeof name, "%s", bank.c_str());
    DataPath(name, 19);
    return name;
  }
};

TEST_F(SoundEngineCalls, FirstHandleIsTwoAndTheCounterWrapsToOneAfter255) {
  ReadyWith(1, 1000);
  std::vector<int> handles;
  for (int i = 0; i < 256; ++i) {
    const int h = CS_PlaySound(1, 0, 1);
    handles.push_back(h);
    // Killing each sound at once keeps a channel free for the next and leaves no older handle in
    // use when the counter comes round again.
    EXPECT_EQ(CS_KillPlayingSound(h), 1);
  }
  EXPECT_EQ(handles[0], 2);
  EXPECT_EQ(handles[253], 255);
  // Handle i is i + 2 up to 255 at index 253. The counter then goes to 1 and passes over 0,
  // because 0 is what a failed play returns.
  EXPECT_EQ(handles[254], 1);
  EXPECT_EQ(handles[255], 2);
  EXPECT_TRUE(BoxTexts().empty());
}

// Every entry's value with no engine and with an engine that is not ready (its bank is missing).
TEST_F(SoundEngineCalls, EntriesGiveTheirValuesWithoutAReadyEngine) {
  // One call of the C interface with its result in two states: no engine object at all, and an
  // engine that exists but whose Init failed.
  struct Entry {
    const char* name;
    std::function<int()> call;
    int noEngine, notReady;
    const char* notReadyBox;  // the box the driver shows for an engine that is not ready
  };
  // CS_FindSound upper-cases its argument in place, so it needs a writable array and not a
  // literal.
  char upper[] = "X";
  const int32_t sounds[] = {0};
  // Nearly all calls give 0 in both states. IsSoundDone gives 1, so a caller that waits for a
  // sound to end does not wait for ever when there is no engine.
  const std::vector<Entry> entries = {
      {"IsSoundEngineReady", [] { return CS_IsSoundEngineReady(); }, 0, 0, nullptr},
      {"PlaySound", [] { return CS_PlaySound(1, 0, 1); }, 0, 0, nullptr},
      {"PlaySoundFile", [] { return CS_PlaySoundFile("C:\\x.wav", 0, 1); }, 0, 0, nullptr},
      {"KillPlayingSound", [] { return CS_KillPlayingSound(2); }, 0, 0, nullptr},
      {"KillAllSounds", [] { return CS_KillAllSounds(); }, 0, 0, nullptr},
      {"ChangeOverallVolume", [] { return CS_ChangeOverallVolume(50, 0); }, 0, 0, nullptr},
      {"GetOverallVolume", [] { return CS_GetOverallVolume(); }, 0, 0, nullptr},
      {"IsSoundDone", [] { return CS_IsSoundDone(2); }, 1, 1, nullptr},
      {"FindSound", [&] { return CS_FindSound(upper); }, 0, 0, nullptr},
      {"PlayMIDI", [] { return CS_PlayMIDI("tune", 1); }, 0, 0, nullptr},
      {"KillMIDI", [] { return CS_KillMIDI(); }, 0, 0, nullptr},
      {"PauseMIDI", [] { return CS_PauseMIDI(); }, 0, 0, nullptr},
      {"UnPauseMIDI", [] { return CS_UnPauseMIDI(); }, 0, 0, nullptr},
      {"SetMIDIVolume", [] { return CS_SetMIDIVolume(50); }, 0, 0, nullptr},
      {"SetSoundVolume", [] { return CS_SetSoundVolume(2, 50); }, 0, 0,
       "CS: Sound engine not initialized yet (CS_SetSoundVolume)."},
      {"SetSoundRVolume", [] { return CS_SetSoundRVolume(2, 50); }, 0, 0, nullptr},
      {"SetSoundLVolume", [] { return CS_SetSoundLVolume(2, 50); }, 0, 0, nullptr},
      {"SetSoundPitch", [] { return CS_SetSoundPitch(2, 50); }, 0, 0, nullptr},
      {"GetSoundRVolume", [] { return CS_GetSoundRVolume(2); }, 0, 0,
       "CS: Sound engine not initialized yet (CS_GetSoundRVolume)."},
      {"GetSoundLVolume", [] { return CS_GetSoundLVolume(2); }, 0, 0,
       "CS: Sound engine not initialized yet (CS_GetSoundLVolume)."},
      {"GetSoundPitch", [] { return CS_GetSoundPitch(2); }, 0, 0, nullptr},
      {"UnPauseAllSounds", [] { return CS_UnPauseAllSounds(); }, 0, 0, nullptr},
      {"PauseAllSounds", [] { return CS_PauseAllSounds(); }, 0, 0, nullptr},
      {"SequenceSounds", [&] { return CS_SequenceSounds(sounds, 1, 0); }, 0, 0, nullptr},
      {"RegisterSoundString", [] { return CS_RegisterSoundString("one", 0); }, 0, 0, nullptr},
      {"PlayString", [] { return CS_PlayString("one"); }, 0, 0, nullptr},
      // The driver's notice of a MIDI file that was never opened closes no device and gives 1.
      {"MIDINotify", [] { return CS_MIDINotify(); }, 0, 1, nullptr},
      {"IsMIDIPaused", [] { return CS_IsMIDIPaused(); }, 0, 0, nullptr},
  };
  // The file exists so that the 0 from CS_PlayMIDI comes from the engine's state and not from a
  // missing file.
  PutData("Midi", "TUNE.MID", "not looked at");
  ASSERT_EQ(gSoundEngine, nullptr);
  for (const Entry& e : entries) EXPECT_EQ(e.call(), e.noEngine) << e.name << " with no engine";
  EXPECT_TRUE(BoxTexts().empty());
  // With no engine there is nothing to close and the result is 1. An engine that is not ready
  // gives 0 below, although it too is gone afterwards.
  EXPECT_EQ(CS_CloseSoundEngine(), 1);

  char name[256] = "test.ds";
  // A failed Init still leaves an engine object behind. It answers calls as not ready until it is
  // closed, which is the second state the table describes.
  EXPECT_EQ(CS_InitSoundEngine(name, 150000, 8, 7, 1, 10, window_, 0), 0);
  ASSERT_NE(gSoundEngine, nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CS: Invalid file name (test.ds)."})
      << "a bank found nowhere is reported by the name as given";
  for (const Entry& e : entries) {
    // Cleared for each entry, so that a box is charged to the call that showed it. An entry
    // without a box text must show none.
    ClearBoxes();
    EXPECT_EQ(e.call(), e.notReady) << e.name << " with an engine that is not ready";
    std::vector<std::string> expected;
    if (e.notReadyBox) expected.push_back(e.notReadyBox);
    EXPECT_EQ(BoxTexts(), expected) << e.name;
  }
  ClearBoxes();
  EXPECT_EQ(CS_CloseSoundEngine(), 0);
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"CS: Sound engine not initialized yet (CS_PlaySound)."});
  EXPECT_EQ(gSoundEngine, nullptr);
}

TEST_F(SoundEngineCalls, OnlyTheDirectSoundDriverIsMade) {
  char name[256] = "test.ds";
  // The last argument picks the driver, and 2 names none. The call fails before an engine is made
  // and shows no box.
  EXPECT_EQ(CS_InitSoundEngine(name, 150000, 8, 7, 1, 10, window_, 2), 0);
  EXPECT_EQ(gSoundEngine, nullptr);
  ReadyWith(1, 100);
  SoundEngine* ready = gSoundEngine;
  // The driver is checked before the running engine is touched; otherwise a wrong number would
  // cost the caller a working engine.
  EXPECT_EQ(CS_InitSoundEngine(name, 150000, 8, 7, 1, 10, window_, 2), 0);
  EXPECT_EQ(gSoundEngine, ready) << "an unknown driver leaves the engine as it was";
}

TEST_F(SoundEngineCalls, SettingsOutsideTheirRangesFailWithInitSoundFailed) {
  PutData("Sounds", "test.ds", MakeSoundBank(MarkedSounds({100})));
  struct Case {
    int32_t cache, channels;
  };
  // Each case breaks one setting and keeps the other valid: the cache needs at least one buffer,
  // and the channels must be from 1 to 9.
  for (const Case& c : {Case{0, 7}, Case{-1, 7}, Case{8, 0}, Case{8, 10}}) {
    ClearBoxes();
    EXPECT_EQ(Init("test.ds", 1, 1000, c.cache, c.channels), 0) << c.cache << " " << c.channels;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CS: Init sound failed (CS_InitSoundEngine)."});
    EXPECT_EQ(CS_IsSoundEngineReady(), 0);
    ClearBoxes();
    // The refused Init leaves an engine that is not ready, so it is closed before the next case.
    CS_CloseSoundEngine();
  }
  // The accepted end of both ranges: the smallest cache, and nine channels where ten were refused
  // above.
  EXPECT_EQ(Init("test.ds", 1, 1000, 1, 9), 1)
      << "nine channels fit the notification thread's list";
}

TEST_F(SoundEngineCalls, ReportsFormatEveryTextWithTheNameWithinTheirBuffer) {
  // The position in this list is the error code, so the order must match the codes: CS_ERR_HEADER,
  // for one, picks the entry at index 4.
  const std::vector<std::string> texts = {
      "CS: Undefined (op).",
      "CS: Nothing wrong (op).",
      "CS: Generic error (op).",
      "CS: Invalid file name (op).",
      "CS: Can't read header (op).",
      "CS: Out of memory (op).",
      "CS: Wav too large to fit into buffer (op).",
      "CS: Invalid Wav index (op).",
      "CS: Init sound failed (op).",
      "CS: All channels are in use right now (op).",
      "CS: Invalid sound ID (op).",
      "CS: Invalid sound volume change (op).",
      "CS: Sound engine not initialized yet (op).",
      "CS: Sound priority is out of bounds (op).",
      "CS: The word is not in the list (op).",
  };
  for (int code = 0; code < 15; ++code) {
    ClearBoxes();
    // The report takes its code from this global and not from an argument. The function is static,
    // so no engine is needed here.
    gSoundLastError = code;
    SoundEngine::CS_ReportError("op", 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{texts[code]}) << code;
  }
  // The codes just outside the table on either side, -1 and 15, and one far beyond. They must show
  // nothing and not read past the texts.
  for (int code : {-1, 15, 1000}) {
    ClearBoxes();
    gSoundLastError = code;
    SoundEngine::CS_ReportError("op", 0);
    EXPECT_TRUE(BoxTexts().empty()) << "code " << code << " has no text";
  }
  // A whole path shows whole; anything longer is cut, never written past the text.
  const std::string path = "C:\\" + std::string(251, 'p');
  ClearBoxes();
  gSoundLastError = CS_ERR_HEADER;
  SoundEngine::CS_ReportError(path.c_str(), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CS: Can't read header (" + path + ")."});
  const std::string huge(5000, 'h');
  ClearBoxes();
  // The code is not set again: a report leaves gSoundLastError as it was, so this one still has
  // the header text.
  SoundEngine::CS_ReportError(huge.c_str(), 0);
  ASSERT_EQ(BoxTexts().size(), 1u);
  // Only the start of the text and a bound on its length are checked, so the exact place of the
  // cut is left open.
  EXPECT_EQ(BoxTexts()[0].rfind("CS: Can't read header (hhh", 0), 0u);
  EXPECT_LT(BoxTexts()[0].size(), 400u);
}

// With every channel busy a bank sound is queued: its handle comes back, nothing plays, and a
// full queue gives 0. The queue gives its entries by priority, the first of equals first.
TEST_F(SoundEngineCalls, BusyChannelsQueueRequestsUntilTheQueueIsFull) {
  ReadyWith(2, 1000);
  // Seven endless sounds take the handles 2 to 8 and never free a channel, so the first queued
  // request gets handle 9.
  for (int c = 0; c < 7; ++c) ASSERT_NE(CS_PlaySound(1, 0, -1), 0);
  const uint8_t priorities[] = {3, 7, 1, 7, 0, 2, 9, 9, 4, 5};
  std::vector<int> queued;
  for (uint8_t p : priorities) queued.push_back(CS_PlaySound(2, p, 1));
  for (size_t i = 0; i < queued.size(); ++i) EXPECT_EQ(queued[i], 9 + static_cast<int>(i)) << i;
  EXPECT_EQ(CS_PlaySound(2, 0, 1), 0) << "the queue holds ten";
  EXPECT_EQ(CS_PlaySoundFile("C:\\x.wav", 0, 1), 0) << "a file sound is never queued";
  // The code says that the channels were busy, which shows the request was turned down for that
  // and not for its missing file. No box goes with it.
  EXPECT_EQ(gSoundLastError, CS_ERR_CHANNELS_BUSY);
  for (int c = 0; c < 7; ++c)
    EXPECT_EQ(Channel(c).soundIndex, 0) << "no queued sound reached a channel";
  EXPECT_TRUE(BoxTexts().empty());

  std::vector<int> order;
  SoundQueueEntry e{};
  // The queue is drained by hand, since no channel becomes free to do it. Its entries count sounds
  // from 0, so sound 2 is index 1.
  while (gSoundEngine->CS_GetSoundFromQ(&e) == 1) {
    EXPECT_EQ(e.soundIndex, 1);
    order.push_back(e.handle);
  }
  // Handle 9 + i belongs to priorities[i]. The two of priority 9 are at 6 and 7, giving 15 and 16;
  // the two of priority 7 are at 1 and 3, giving 10 and 12; priority 0, at 4, comes last as 13.
  EXPECT_EQ(order, (std::vector<int>{15, 16, 10, 12, 18, 17, 9, 14, 11, 13}));
  EXPECT_EQ(gSoundEngine->m_QueueCount, 0);
}

// One bank, the result Init must give for it, and the boxes of a first play. Empty playBoxes mean
// that the sound must play; they are not looked at when Init fails.
struct BankFault {
  const char* name;
  std::function<std::string()> bank;
  int init;
  const char* initBox;  // with %s for the resolved path
  std::vector<std::string> playBoxes;
};

// Directory bytes of a bank whose entry 0 has these fields.
std::string BankWithEntry(int32_t size, int32_t offset, int32_t count = 1) {
  // The start is a sound bank with two sounds of 100 bytes, so just the fields written below
  // differ from a good one.
  std::string b = MakeSoundBank(MarkedSounds({100, 100}));
  auto put = [&](size_t at, int32_t v) {
    // Writes the value lowest byte first: 2049 becomes 01 08 00 00. The cast to unsigned keeps the
    // shift of a negative value plain, so -1 becomes four bytes of FF.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
  };
  put(0, size);
  put(4, offset);
  // The count follows 2048 directory entries of 140 bytes each, 2048 * 140 = 286720. The whole
  // header is 286728 bytes, which is also where the sound data begins.
  put(286720, count);
  return b;
}

TEST_F(SoundEngineCalls, BadBanksFailWithTheirCodes) {
  const std::vector<std::string> generic = {"CS: Generic error (CS_PlaySound)."};
  // Two boxes because the failure is reported on both levels, by the loader with the cause and
  // then by CS_PlaySound.
  const std::vector<std::string> index = {"CS: Invalid Wav index (CS_LoadWavIntoBuffer).",
                                          "CS: Generic error (CS_PlaySound)."};
  // Faults of the header stop Init, while faults of a single entry show when that sound is played.
  // The limits are tight: a header one byte short, a count of 2049 against 2048. Data from 150 to
  // 250 overruns the 200 bytes present.
  const std::vector<BankFault> cases = {
      {"short header",
       [] { return std::string(286727, '\0'); },
       0,
       "CS: Can't read header (%s).",
       {}},
      {"count above the directory",
       [] { return BankWithEntry(100, 286728, 2049); },
       0,
       "CS: Can't read header (%s).",
       {}},
      {"negative count",
       [] { return BankWithEntry(100, 286728, -1); },
       0,
       "CS: Can't read header (%s).",
       {}},
      {"whole directory", [] { return BankWithEntry(100, 286728, 2048); }, 1, nullptr, {}},
      {"negative size", [] { return BankWithEntry(-5, 286728); }, 1, nullptr, index},
      {"negative offset", [] { return BankWithEntry(100, -1); }, 1, nullptr, index},
      {"data past the end", [] { return BankWithEntry(100, 286728 + 150); }, 1, nullptr, generic},
      {"offset past the end", [] { return BankWithEntry(100, 1 << 30); }, 1, nullptr, generic},
  };
  for (const BankFault& c : cases) {
    SCOPED_TRACE(c.name);
    PutData("Sounds", "bad.ds", c.bank());
    ClearBoxes();
    EXPECT_EQ(Init("bad.ds"), c.init);
    std::vector<std::string> boxes;
    if (c.initBox) {
      char text[400];
      // A bank that was found but cannot be read is reported by its resolved path, unlike a
      // missing one, which is reported by the name as given.
      snprintf(text, sizeof text, c.initBox, Resolved("bad.ds").c_str());
      boxes.push_back(text);
    }
    EXPECT_EQ(BoxTexts(), boxes);
    if (c.init == 1) {
      ClearBoxes();
      const int h = CS_PlaySound(1, 0, 1);
      EXPECT_EQ(h != 0, c.playBoxes.empty());
      EXPECT_EQ(BoxTexts(), c.playBoxes);
      if (h == 0) {
        // A map entry of -1 means not cached. Were the failed sound left mapped, the next play
        // would take the buffer's contents for the sound.
        EXPECT_EQ(gSoundEngine->m_SoundMap[0], -1) << "nothing of the sound is kept";
      }
    }
    ClearBoxes();
    CS_CloseSoundEngine();
  }
}

TEST_F(SoundEngineCalls, NamesAreFoundWithoutRegardToCaseAndBoundedByTheirField) {
  std::vector<BankSound> sounds = MarkedSounds({10, 10, 10});
  sounds[0].name = "click";
  sounds[1].name = "Select";
  sounds[2].name = std::string(200, 'n');
  PutData("Sounds", "test.ds", MakeSoundBank(sounds));
  // The writer bounds names to 127 characters; a directory whose name field is full is cut too.
  std::string bank = MakeSoundBank(sounds);
  // Entry 2 starts at byte 2 * 140 = 280 and its name 8 bytes later. All 128 bytes are filled, so
  // the name has no terminator and a reader that trusted one would run on into the next field.
  for (int i = 0; i < 128; ++i) bank[2 * 140 + 8 + i] = 'm';
  PutData("Sounds", "full.ds", bank);
  ASSERT_EQ(Init("full.ds"), 1);
  char select[] = "SELECT";
  // The result is the sound's number counted from 1, so entry 1 gives 2 and 0 is left to mean not
  // found.
  EXPECT_EQ(CS_FindSound(select), 2);
  char click[] = "click";
  EXPECT_EQ(CS_FindSound(click), 1);
  EXPECT_STREQ(click, "CLICK") << "the name searched for is upper-cased in place";
  // The directory's names are upper-cased too, when the bank is loaded, so that both sides of the
  // comparison have the same case.
  EXPECT_STREQ(gSoundEngine->m_BankHeader.entries[1].name, "SELECT");
  std::string full(127, 'm');
  // The full field was cut to 127 characters and a terminator, so a search for 127 letters finds
  // it.
  EXPECT_EQ(CS_FindSound(full.data()), 3);
  char none[] = "back";
  EXPECT_EQ(CS_FindSound(none), 0);
}

// The cache records before a choice, the sweep cursor, and what the sweep leaves.
struct SweepCase {
  const char* name;
  std::vector<CacheBuffer> before;  // use count, recently used, evictable (data left alone)
  int32_t cursor;
  int32_t chosen;
  int32_t cursorAfter;
  std::vector<int32_t> recentlyAfter;
};

// A buffer with use count -1 is taken first, lowest index first, without moving the cursor.
// Otherwise the sweep goes round from the cursor, passes over buffers in use or not evictable,
// clears a second chance where it finds one, and takes the first free buffer without one. The
// cursor stays on the choice.
TEST_F(SoundEngineCalls, CacheSweepGivesSecondChancesAsATable) {
  auto rec = [](int32_t use, int32_t recent, int32_t evictable = 1) {
    return CacheBuffer{use, recent, evictable, nullptr};
  };
  // For example, "wraps from the end" starts at 2, clears its mark, wraps to 0 and takes it;
  // buffer 1 keeps its mark, as the sweep never gets there. In the last case a buffer in use keeps
  // its mark too.
  const std::vector<SweepCase> cases = {
      {"never used first", {rec(0, 1), rec(-1, 0), rec(-1, 0)}, 2, 1, 2, {1, 0, 0}},
      {"all spent: chosen at the cursor", {rec(0, 0), rec(0, 0), rec(0, 0)}, 1, 1, 1, {0, 0, 0}},
      {"all with a second chance: one pass clears them",
       {rec(0, 1), rec(0, 1), rec(0, 1)},
       1,
       1,
       1,
       {0, 0, 0}},
      {"held and second chance passed over", {rec(2, 0), rec(0, 1), rec(0, 0)}, 0, 2, 2, {0, 0, 0}},
      {"sequence-held passed over", {rec(0, 0, 0), rec(0, 1), rec(1, 0)}, 0, 1, 1, {0, 0, 0}},
      {"wraps from the end", {rec(0, 0), rec(1, 1), rec(0, 1)}, 2, 0, 0, {0, 1, 0}},
      {"cursor beyond the cache starts at 0",
       {rec(0, 0), rec(0, 0), rec(0, 0)},
       7,
       0,
       0,
       {0, 0, 0}},
      {"negative use counts are free", {rec(1, 0), rec(-3, 0), rec(1, 0)}, 0, 1, 1, {0, 0, 0}},
      {"everything held gives none", {rec(1, 1), rec(0, 0, 0), rec(5, 0)}, 0, -1, 0, {1, 0, 0}},
  };
  // Three cache buffers match the three records of each case. The fourth sound is kept out of the
  // table for the check at the end.
  ReadyWith(4, 100, 1000, 3);
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int b = 0; b < 3; ++b) {
      CacheBuffer& cb = gSoundEngine->m_CacheBuffers[b];
      // The fields are set one by one so that the engine's own data pointers stay in place; the
      // records of the table carry null.
      cb.useCount = c.before[b].useCount;
      cb.recentlyUsed = c.before[b].recentlyUsed;
      cb.evictable = c.before[b].evictable;
    }
    // Sounds 0 and 1 in the buffer chosen, sound 2 elsewhere: the choice unmaps the first two.
    const int32_t other = c.chosen == 0 ? 1 : 0;
    gSoundEngine->m_SoundMap[0] = gSoundEngine->m_SoundMap[1] = c.chosen;
    gSoundEngine->m_SoundMap[2] = other;
    // The cursor is a global that each sweep moves, so it has to be set anew for every case.
    gCacheSweepCursor = c.cursor;
    EXPECT_EQ(gSoundEngine->GetCacheBuffer(), c.chosen);
    EXPECT_EQ(gCacheSweepCursor, c.cursorAfter);
    for (int b = 0; b < 3; ++b)
      EXPECT_EQ(gSoundEngine->m_CacheBuffers[b].recentlyUsed, c.recentlyAfter[b]) << b;
    if (c.chosen >= 0) {
      EXPECT_EQ(gSoundEngine->m_SoundMap[0], -1);
      EXPECT_EQ(gSoundEngine->m_SoundMap[1], -1);
      EXPECT_EQ(gSoundEngine->m_SoundMap[2], other);
      // A buffer used for the first time changes from never used to used by none, so that the play
      // to come can count from 0.
      if (c.before[c.chosen].useCount == -1) {
        EXPECT_EQ(gSoundEngine->m_CacheBuffers[c.chosen].useCount, 0);
      }
    }
  }
  // With every buffer held a sound that is not cached does not play (the idle channels each give
  // back one use of the buffer they played last).
  for (int b = 0; b < 3; ++b)
    gSoundEngine->m_CacheBuffers[b] = CacheBuffer{100, 0, 1, gSoundEngine->m_CacheBuffers[b].data};
  gSoundEngine->m_SoundMap[3] = -1;
  ClearBoxes();
  EXPECT_EQ(CS_PlaySound(4, 0, 1), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CS: Generic error (CS_PlaySound)."});
}

TEST_F(SoundEngineCalls, DifferentSoundsFillTheBuffersInOrderAndAReloadUnmapsTheOldSound) {
  ReadyWith(10, 500);
  for (int n = 1; n <= 8; ++n) {
    const int h = CS_PlaySound(n, 0, 1);
    ASSERT_NE(h, 0);
    // Each kill frees the buffer just used, yet the next sound goes to a new one: buffers never
    // used come before those that could be reused, so sound n lands in buffer n - 1.
    EXPECT_EQ(gSoundEngine->m_SoundMap[n - 1], n - 1);
    CS_KillPlayingSound(h);
  }
  // Every buffer killed: use count 0, second chance spent; the sweep takes the one at its cursor.
  ASSERT_NE(CS_PlaySound(9, 0, 1), 0);
  EXPECT_EQ(gSoundEngine->m_SoundMap[8], 0);
  EXPECT_EQ(gSoundEngine->m_SoundMap[0], -1) << "the sound the buffer held is no longer cached";
  // The mapping alone would not show that the old bytes were replaced, so the buffer's contents
  // are compared with the marked bytes of sound 9.
  EXPECT_EQ(memcmp(gSoundEngine->m_CacheBuffers[0].data, gwtools::RampSamples(500, 9).data(), 500),
            0);
  CS_KillAllSounds();
  ASSERT_NE(CS_PlaySound(1, 0, 1), 0) << "sound 1 is read from the bank again";
  EXPECT_NE(gSoundEngine->m_SoundMap[0], -1);
  // The buffer is looked up through the map and not assumed: a kill of all leaves buffer 0 its
  // second chance, so the sweep may pass it over.
  EXPECT_EQ(memcmp(gSoundEngine->m_CacheBuffers[gSoundEngine->m_SoundMap[0]].data,
                   gwtools::RampSamples(500, 1).data(), 500),
            0);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SoundEngineCalls, ASoundOfExactlyTheBufferSizeLoadsAndOneByteMoreDoesNot) {
  // The two sizes stand on either side of the limit of 4000 bytes given to Init.
  PutData("Sounds", "test.ds", MakeSoundBank(MarkedSounds({4000, 4001})));
  ASSERT_EQ(Init("test.ds", 1, 4000), 1);
  EXPECT_NE(CS_PlaySound(1, 0, 1), 0);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(CS_PlaySound(2, 0, 1), 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "CS: Wav too large to fit into buffer (CS_LoadWavIntoBuffer).",
                            "CS: Generic error (CS_PlaySound)."}));
  // The caller's generic code has replaced the loader's more exact one, so after a failed play the
  // cause is to be read from the first box.
  EXPECT_EQ(gSoundLastError, CS_ERR_GENERIC);
  ClearBoxes();
  // The bank has two sounds, numbered 1 and 2. Numbers beside that range are stopped in
  // CS_PlaySound itself, which is why a single box comes and the loader's is absent.
  for (int n : {0, 3, -1}) {
    ClearBoxes();
    EXPECT_EQ(CS_PlaySound(n, 0, 1), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CS: Invalid Wav index (CS_PlaySound)."}) << n;
  }
}

}  // namespace
}  // namespace soundtest
